// Time from starting a program to its main window on the screen, in the real program
// under an X server: the program is started again and again, and each time the
// top-level window of the given title is waited for (its MapNotify on the root).
//   fenster_zeit RUNS TITLE PROGRAM [ARGS...]
// Prints each run and the median in milliseconds; the first run (which may build the
// database) is a warm-up and not counted. DISPLAY must name a server without a window
// manager (Xvfb), so the program's windows are children of the root.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double Now() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string Title(Display* d, Window w) {
  char* name = nullptr;
  std::string title;
  if (XFetchName(d, w, &name) && name) title = name;
  if (name) XFree(name);
  return title;
}

// Milliseconds until a window titled `title` is mapped; -1 after 60 s or when the
// program ends first.
double OneRun(Display* d, const std::string& title, char** argv) {
  const double start = Now();
  const pid_t pid = fork();
  if (pid == 0) {
    close(ConnectionNumber(d));
    execvp(argv[0], argv);
    _exit(127);
  }
  double result = -1;
  const int fd = ConnectionNumber(d);
  while (Now() - start < 60000) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify && result < 0 && Title(d, e.xmap.window) == title) result = Now() - start;
    }
    if (result >= 0) break;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return -1;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    timeval tv{0, 2000};
    select(fd + 1, &set, nullptr, nullptr, &tv);
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s RUNS TITLE PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const std::string title = argv[2];
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "no X server (DISPLAY)\n");
    return 2;
  }
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  std::vector<double> times;
  for (int i = 0; i <= runs; ++i) {
    const double ms = OneRun(d, title, argv + 3);
    if (ms < 0) {
      std::fprintf(stderr, "run %d: no window \"%s\"\n", i, title.c_str());
      return 1;
    }
    std::printf("run %2d: %7.1f ms%s\n", i, ms, i == 0 ? " (warm-up)" : "");
    if (i > 0) times.push_back(ms);
    usleep(200000);
  }
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    std::printf("median %.1f ms, fastest %.1f ms over %zu runs\n", times[times.size() / 2], times.front(),
                times.size());
  }
  XCloseDisplay(d);
  return 0;
}
