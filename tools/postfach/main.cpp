// wimmelo-postfach: receives the messages that users send from the program and
// lists them. Errors are one line on standard error; status 1 for a failure,
// 2 for a wrong command line.
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <csignal>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Liste.h"
#include "PostfachStore.h"
#include "Server.h"

namespace {

// The figures in this text are typed by hand and repeat the defaults in ServerOptionen, so a
// change there needs one here too: the burst of 64 is 4 times the accept rate of 16, and 1024 MB
// is the 1 << 30 bytes of maxSpeicher. Goes to standard output for help and to standard error
// after a UsageError.
const char* const kUsage =
    "usage: wimmelo-postfach serve --listen ADDRESS:PORT --cert PEM --key PEM --db FILE\n"
    "                              [--max-connections N] [--max-per-address N] [--accept-rate N]\n"
    "                              [--timeout SECONDS] [--min-body-rate BYTES] [--body-memory MB]\n"
    "                              [--messages-per-address N] [--message-window SECONDS]\n"
    "                              [--max-store MB]\n"
    "       wimmelo-postfach list --db FILE [--raw DIR]\n"
    "serve answers HTTPS form posts at /placemail.php until SIGTERM, SIGINT or SIGHUP; port 0 picks\n"
    "a free port; the address it listens on is printed as one line. It holds at most 1000\n"
    "connections (fewer when the open-file limit is lower), 256 per address, and accepts 16 new\n"
    "connections a second per address (in bursts of up to 64); 0 for either: no limit per address,\n"
    "for a reverse proxy in front. It gives each TLS handshake, request head and answer 5 seconds\n"
    "and each body twice that; a body must also keep up 1024 bytes a second (0: no minimum), and\n"
    "the bodies under way may hold 64 MB together (beyond that: 503). It stores at most 10 messages\n"
    "per address in 60 seconds (beyond that: 429 with Retry-After; 0: no limit) and none once the\n"
    "store would grow past 1024 MB (507). list prints every stored message, control characters\n"
    "escaped; with --raw it writes each message as received to a file of its own in DIR.\n";

// Derives from std::runtime_error, so main has to catch it ahead of std::exception; otherwise a
// wrong command line would end with status 1 and without the usage text.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The command's options: each of `names` once with a value; those in `optional` may be left out.
std::map<std::string, std::string> Options(int argc, char** argv, std::initializer_list<const char*> names,
                                           std::initializer_list<const char*> optional = {}) {
  std::map<std::string, std::string> out;
  // Starts at 2 because argv[0] is the program and argv[1] the command that main has already
  // matched.
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    bool known = false;
    for (const auto& list : {names, optional})
      for (const char* n : list)
        if (a == std::string("--") + n) known = true;
    if (!known) throw UsageError("unknown argument " + a);
    if (i + 1 >= argc) throw UsageError(a + " needs a value");
    // substr(2) cannot go out of range here: only arguments that begin with "--" and a known name
    // get past the check above.
    if (out.count(a.substr(2))) throw UsageError(a + " given twice");
    // Takes the next argument as the value whatever it looks like, so "--db --raw" stores "--raw"
    // under "db".
    out[a.substr(2)] = argv[++i];
  }
  // Because a missing name ends here, the callers may use opt.at() on their required options
  // without a check of their own.
  for (const char* n : names)
    if (!out.count(n)) throw UsageError(std::string("--") + n + " is missing");
  return out;
}

// Returns `fallback` as it is when the option was not given; only a typed value is held against
// min and max.
unsigned long Number(const std::map<std::string, std::string>& opt, const char* name, unsigned long fallback,
                     unsigned long min, unsigned long max) {
  const auto it = opt.find(name);
  if (it == opt.end()) return fallback;
  const std::string& t = it->second;
  // The order matters: std::stoul runs only on 1 to 9 digits, so it can neither throw nor overflow
  // (999999999 fits in 32 bits). Signs, spaces and units are refused; leading zeros pass, "007"
  // being 7.
  if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string::npos ||
      std::stoul(t) < min || std::stoul(t) > max)
    throw UsageError(std::string("--") + name + ": not a number from " + std::to_string(min) + " to " +
                     std::to_string(max) + ": " + t);
  return std::stoul(t);
}

// "127.0.0.1:8443", "[::1]:8443".
std::pair<std::string, std::uint16_t> ListenAddress(const std::string& text) {
  // Splits at the last colon, since an IPv6 address has colons itself: "[::1]:8443" gives "[::1]"
  // and "8443".
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) throw UsageError("--listen needs ADDRESS:PORT");
  std::string host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  // Only scratch space for inet_pton, whose verdict is all that counts; the 16 bytes of an
  // in6_addr also hold the 4 of an IPv4 address. Host names fail both tests.
  in6_addr buf{};
  if (inet_pton(AF_INET, host.c_str(), &buf) != 1 && inet_pton(AF_INET6, host.c_str(), &buf) != 1)
    throw UsageError("--listen: not an address: " + host);
  const std::string port = text.substr(colon + 1);
  // Five digits at most keep std::stoul in range, and the last test refuses 65536 to 99999, so the
  // cast below loses nothing. Port 0 passes.
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
      std::stoul(port) > 65535)
    throw UsageError("--listen: not a port: " + port);
  return {host, static_cast<std::uint16_t>(std::stoul(port))};
}

// Global because a signal handler is handed no context: OnSignal writes to [1], and Laufen watches
// [0] as its stopFd.
int g_signalPipe[2] = {-1, -1};

// Does nothing but write(), which is among the few calls allowed in a signal handler. The byte's
// value is irrelevant; that [0] becomes readable is the message.
void OnSignal(int) {
  const char c = 1;
  [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}

int Serve(int argc, char** argv) {
  const auto opt = Options(argc, argv, {"listen", "cert", "key", "db"},
                           {"max-connections", "max-per-address", "accept-rate", "timeout", "min-body-rate",
                            "body-memory", "messages-per-address", "message-window", "max-store"});
  const auto [address, port] = ListenAddress(opt.at("listen"));
  postfach::ServerOptionen so;
  // Each default is read from `so` itself and passed as the fallback, so ServerOptionen stays the
  // one place that sets it.
  so.maxVerbindungen = Number(opt, "max-connections", so.maxVerbindungen, 1, 1000000);
  so.maxProAdresse = Number(opt, "max-per-address", so.maxProAdresse, 0, 1000000);
  so.fristSekunden = static_cast<int>(Number(opt, "timeout", static_cast<unsigned long>(so.fristSekunden), 1, 3600));
  so.annahmeRate = Number(opt, "accept-rate", so.annahmeRate, 0, 1000000);
  so.minKoerperRate = Number(opt, "min-body-rate", so.minKoerperRate, 0, 100000000);
  // The option counts megabytes, the field bytes: the default 64 << 20 is shifted down to 64 for
  // the fallback and back up to 67108864.
  so.koerperBudget = std::size_t{Number(opt, "body-memory", so.koerperBudget >> 20, 1, 1000000)} << 20;
  so.nachrichtenProAdresse = Number(opt, "messages-per-address", so.nachrichtenProAdresse, 0, 1000000);
  so.nachrichtenFensterSekunden = static_cast<int>(
      Number(opt, "message-window", static_cast<unsigned long>(so.nachrichtenFensterSekunden), 1, 86400));
  // Widened before the shift, because the upper limit of 100000000 MB is about 10^14 bytes, far
  // more than 32 bits hold.
  so.maxSpeicher = static_cast<unsigned long long>(Number(opt, "max-store", so.maxSpeicher >> 20, 1, 100000000)) << 20;
  postfach::Server server(opt.at("cert"), opt.at("key"), so);
  postfach::Store store(opt.at("db"));
  const std::uint16_t bound = server.Zuhoeren(address, port);

  // Must come before the sigaction calls, or an early signal would make OnSignal write to
  // descriptor -1 and the stop request would be lost.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
    throw std::runtime_error("socketpair failed");
  struct sigaction sa = {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  // A closed terminal or a service manager's reload ends it the same orderly way.
  sigaction(SIGHUP, &sa, nullptr);

  // Puts back the brackets that ListenAddress removed, so "::1" is shown as "[::1]:8443".
  const std::string shown = address.find(':') != std::string::npos ? "[" + address + "]" : address;
  std::printf("wimmelo-postfach listening on %s:%u\n", shown.c_str(), static_cast<unsigned>(bound));
  // Needed because standard output is buffered in full when it is a pipe or file; a program
  // waiting for this line would otherwise not see it while Laufen runs.
  std::fflush(stdout);
  // Returns once the stop signal came and the last answers are out.
  server.Laufen(store, g_signalPipe[0]);
  return 0;
}

int List(int argc, char** argv) {
  const auto opt = Options(argc, argv, {"db"}, {"raw"});
  struct stat st{};
  // Tested before the Store is constructed, so a mistyped path is reported as such.
  if (::stat(opt.at("db").c_str(), &st) != 0) throw std::runtime_error("no such file " + opt.at("db"));
  postfach::Store store(opt.at("db"));
  const std::vector<postfach::Nachricht> alle = store.Alle();
  if (opt.count("raw")) {
    const std::string dir = opt.at("raw");
    // A directory left from an earlier run is accepted; the mode is narrowed by the umask.
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST)
      throw std::runtime_error("cannot create " + dir + ": " + std::strerror(errno));
    for (const postfach::Nachricht& n : alle) {
      const std::string pfad = dir + "/" + postfach::RohDateiname(n.nr);
      postfach::RohSchreiben(pfad, n.text);
      std::printf("--- %s %s %s\n", n.zeit.c_str(), n.absender.c_str(), pfad.c_str());
    }
  } else {
    for (const postfach::Nachricht& n : alle) {
      std::printf("--- %s %s\n", n.zeit.c_str(), n.absender.c_str());
      const std::string text = postfach::FuerTerminal(n.text);
      // Written by length, not as a C string, so a zero byte could not cut the text short.
      std::fwrite(text.data(), 1, text.size(), stdout);
      std::fputc('\n', stdout);
    }
  }
  // Output that cannot be flushed, as on a full disk, gives status 1, so a script does not take a
  // cut-off list for a whole one.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc < 2) throw UsageError("a command is needed");
    const std::string cmd = argv[1];
    if (cmd == "serve") return Serve(argc, argv);
    if (cmd == "list") return List(argc, argv);
    if (cmd == "--help" || cmd == "help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // Thrown inside the try block, so it is handled just below like the usage errors from Serve
    // and List.
    throw UsageError("unknown command " + cmd);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "wimmelo-postfach: %s\n%s", e.what(), kUsage);
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wimmelo-postfach: %s\n", e.what());
    return 1;
  }
}
