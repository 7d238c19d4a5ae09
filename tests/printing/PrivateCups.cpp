/*
 * Runs a cupsd of the test's own in a folder under /tmp, with a cups-pdf queue that turns print
 * jobs into PDF files there. Start writes the configuration and the PPD, launches the daemon,
 * waits for its socket and sets up the queue with lpadmin. After that further queues can be added,
 * and a test prints, waits for the PDF and reads the job titles from the page log. The command
 * line tools run through Lauf, which leaves the reason for a failure in grund_. Stop ends the
 * daemon and removes the folder.
 */
#include "PrivateCups.h"

#include <QRegularExpression>

#include <QDir>
#include <cerrno>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>
#include <QDateTime>
#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <unistd.h>

namespace wimmelo::test {

namespace {

const char* const kCupsd = "/usr/sbin/cupsd";
const char* const kLpadmin = "/usr/sbin/lpadmin";
const char* const kLpstat = "/usr/bin/lpstat";
// This path is just checked for existence; the queues name the back end by its scheme, cups-pdf:/.
const char* const kBackend = "/usr/lib/cups/backend/cups-pdf";
const char* const kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

bool Schreibe(const QString& pfad, const QString& text) {
  QFile f(pfad);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // The unnamed stream dies at the end of this statement and flushes into f while f is still open.
  QTextStream(&f) << text;
  return true;
}

// Folders of daemons whose test was killed before it could stop them: their
// daemon is gone (it dies with its test) and they are old. Others' running
// daemons are left alone.
void RaeumeAltesAuf() {
  // Ten minutes of grace: a younger folder may belong to a daemon that is still starting and has
  // no pid file yet.
  const QDateTime grenze = QDateTime::currentDateTime().addSecs(-600);
  for (const QFileInfo& d : QDir(QStringLiteral("/tmp")).entryInfoList({QStringLiteral("wimmelo-cups-*")},
                                                                         QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (d.ownerId() != geteuid() || d.lastModified() > grenze) continue;
    QFile pidDatei(d.absoluteFilePath() + QStringLiteral("/state/cupsd.pid"));
    if (pidDatei.open(QIODevice::ReadOnly)) {
      const pid_t pid = static_cast<pid_t>(pidDatei.readAll().trimmed().toLongLong());
      // Signal 0 delivers nothing and just asks whether the process exists. ESRCH alone proves it
      // gone; EPERM, say, means it lives under another user. An unreadable number becomes 0, which
      // kill would take for the caller's own process group, so it counts as no daemon.
      if (pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH)) continue;
    }
    QDir(d.absoluteFilePath()).removeRecursively();
  }
}

}  // namespace

PrivateCups::PrivateCups() = default;

PrivateCups::~PrivateCups() { Stop(); }

// Runs one tool to its end and is true only for a normal exit with code 0. Error output is merged
// in, so grund_ can quote it. ausgabe may be null; it is filled even when the tool fails, but left
// alone when it doesn't finish.
bool PrivateCups::Lauf(const QString& programm, const QStringList& argumente, QString* ausgabe) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(programm, argumente);
  // This is also false when the program could not be started at all.
  if (!p.waitForFinished(30000)) {
    p.kill();
    p.waitForFinished(5000);
    grund_ = programm + QStringLiteral(" did not finish");
    return false;
  }
  const QString text = QString::fromLocal8Bit(p.readAll());
  if (ausgabe) *ausgabe = text;
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    grund_ = programm + QStringLiteral(" failed: ") + text.trimmed();
    return false;
  }
  return true;
}

// The checks come first, so a machine that can't run the daemon gets no folder. Each false leaves
// its reason in grund_. What a later failure has already built stays until Stop, which the
// destructor calls as well.
bool PrivateCups::Start() {
  // Being set is enough, even to an empty text.
  if (std::getenv("WIMMELO_TEST_NO_CUPS")) {
    grund_ = QStringLiteral("WIMMELO_TEST_NO_CUPS is set");
    return false;
  }
  for (const char* f : {kCupsd, kLpadmin, kLpstat, kBackend, kPpd})
    if (!QFileInfo::exists(QString::fromLatin1(f))) {
      grund_ = QStringLiteral("%1 is missing (packages cups, printer-driver-cups-pdf)").arg(QLatin1String(f));
      return false;
    }
  // The cups-pdf back end is root's only (mode 0700); a daemon of another user cannot run it.
  if (geteuid() != 0) {
    grund_ = QStringLiteral("not running as root, so a private cupsd cannot run the cups-pdf back end");
    return false;
  }
  RaeumeAltesAuf();
  // Short and traversable for the filters, which run as the user lp: not the test's private TMPDIR.
  QByteArray vorlage("/tmp/wimmelo-cups-XXXXXX");
  // mkdtemp fills in the six X in place, so vorlage then holds the real name.
  if (!mkdtemp(vorlage.data())) {
    grund_ = QStringLiteral("no folder in /tmp");
    return false;
  }
  basis_ = QString::fromLatin1(vorlage);
  // mkdtemp creates the folder with mode 0700, which would shut out the user lp; this makes it
  // 0755.
  QFile::setPermissions(basis_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
  for (const char* d : {"conf/ppd", "spool/tmp", "cache", "state", "log", "out", "pdfspool", "gstmp"})
    QDir().mkpath(basis_ + "/" + d);
  // A Unix socket's path has to fit into 108 bytes on Linux; this one takes 34.
  const QString sock = basis_ + QStringLiteral("/cups.sock");

  // The socket is the one address listened on, so no network port opens, and the open policy lets
  // lpadmin work without a password. PageLogFormat puts the title behind the first bar, where
  // Auftragsnamen looks for it. arg replaces % followed by a digit, so %j and %{job-name} survive.
  const QString conf = QStringLiteral(
                           "Listen %1\n"
                           "LogLevel warn\n"
                           "PageLogFormat %j|%{job-name}\n"
                           "Browsing No\n"
                           "BrowseLocalProtocols none\n"
                           "WebInterface No\n"
                           "DefaultAuthType None\n"
                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                           "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n"
                           "</Policy>\n")
                           .arg(sock);
  // StateDir must stay basis_/state, because RaeumeAltesAuf looks there for cupsd.pid.
  const QString files = QStringLiteral(
                            "ServerRoot %1/conf\nRequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\n"
                            "StateDir %1/state\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                            "PageLog %1/log/page_log\nFileDevice No\nSandboxing Relaxed\n")
                            .arg(basis_);
  // cups-pdf reads its folders from the queue's PPD too. A PPD default loses
  // everything from its first "/", so the folders are relative: the back end
  // runs in the daemon's working folder, basis_.
  QFile ppdVorlage(QString::fromLatin1(kPpd));
  if (!ppdVorlage.open(QIODevice::ReadOnly)) {
    grund_ = QStringLiteral("cannot read ") + QLatin1String(kPpd);
    return false;
  }
  QString ppd = QString::fromLatin1(ppdVorlage.readAll());
  QString optionen;
  const std::pair<const char*, const char*> ordner[] = {{"Out", "out"}, {"Spool", "pdfspool"}, {"GSTmp", "gstmp"}, {"Log", "log"}};
  // Each pair becomes an option with a single choice, which is also its default: Out gives
  // "*DefaultOut: out" and "*Out out/out". The folder names must match those created above.
  for (const auto& [k, v] : ordner)
    optionen += QStringLiteral("*OpenUI *%1/%1: PickOne\n*Default%1: %2\n*%1 %2/%2: \"\"\n*CloseUI: *%1\n\n")
                    .arg(QLatin1String(k), QLatin1String(v));
  // The options go in just before the General group closes. Without this line replace would change
  // nothing and the folders would be missing unnoticed, hence the failure.
  const QString marke = QStringLiteral("*CloseGroup: General");
  if (!ppd.contains(marke)) {
    grund_ = QStringLiteral("unexpected cups-pdf PPD");
    return false;
  }
  ppd.replace(marke, optionen + marke);
  // Kept as the template for QueueMitRaendern, which refuses to work while it is empty.
  ppd_ = ppd;
  if (!Schreibe(basis_ + "/conf/cupsd.conf", conf) || !Schreibe(basis_ + "/conf/cups-files.conf", files) ||
      !Schreibe(basis_ + "/wimmelo-pdf.ppd", ppd)) {
    grund_ = QStringLiteral("cannot write the configuration");
    return false;
  }

  // The death signal set below is tied to the thread that starts the process, so Start must be
  // called from a thread that outlives the daemon.
  cupsd_ = std::make_unique<QProcess>();
  cupsd_->setWorkingDirectory(basis_);
  // A test that is killed takes its daemon with it.
  cupsd_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  cupsd_->setProcessChannelMode(QProcess::MergedChannels);
  cupsd_->setStandardOutputFile(basis_ + "/log/cupsd.out");
  // -f keeps cupsd in the foreground. Otherwise it would fork away, and cupsd_ would hold a
  // process that has already ended instead of the daemon Stop has to end.
  cupsd_->start(QString::fromLatin1(kCupsd), {QStringLiteral("-f"), QStringLiteral("-c"), basis_ + "/conf/cupsd.conf",
                                               QStringLiteral("-s"), basis_ + "/conf/cups-files.conf"});
  if (!cupsd_->waitForStarted(10000)) {
    grund_ = QStringLiteral("cupsd did not start");
    return false;
  }
  QElapsedTimer t;
  t.start();
  // waitForStarted only tells that the program was launched. lpadmin needs the socket, so wait for
  // that, at most about 15 seconds.
  while (!QFileInfo::exists(sock)) {
    if (cupsd_->state() != QProcess::Running || t.elapsed() > 15000) {
      grund_ = QStringLiteral("cupsd did not open its socket");
      return false;
    }
    QThread::msleep(50);
  }
  // libcups takes its server from this variable, so printing from this process reaches the private
  // daemon and not the machine's. QueueOption reads the socket's path from it too.
  qputenv("CUPS_SERVER", sock.toLocal8Bit());
  // Behind -p, -E enables the queue and lets it accept jobs; before it, it would demand
  // encryption. abort-job drops a failing job instead of stopping the queue, so the next one can
  // still print. The second call makes the queue the default.
  if (!Lauf(QString::fromLatin1(kLpadmin),
            {QStringLiteral("-h"), sock, QStringLiteral("-p"), QueueName(), QStringLiteral("-E"), QStringLiteral("-v"),
             QStringLiteral("cups-pdf:/"), QStringLiteral("-P"), basis_ + "/wimmelo-pdf.ppd", QStringLiteral("-o"),
             QStringLiteral("printer-error-policy=abort-job")}) ||
      !Lauf(QString::fromLatin1(kLpadmin), {QStringLiteral("-h"), sock, QStringLiteral("-d"), QueueName()}))
    return false;
  return true;
}

// Adds a queue whose PPD claims unprintable margins, given in points (1/72 inch). The area is
// stored as left, bottom, right, top: margins 10, 20, 30, 40 turn "0 0 595 842" into "10 20 565
// 802". The default queue stays the one from Start.
bool PrivateCups::QueueMitRaendern(const QString& name, int links, int unten, int rechts, int oben) {
  if (ppd_.isEmpty()) return false;
  // *ImageableArea A4/A4: "0 0 595 842" becomes the area inside the margins.
  static const QRegularExpression flaeche(
      QStringLiteral("^(\\*ImageableArea [^:]+: \")0 0 ([0-9.]+) ([0-9.]+)\"$"),
      QRegularExpression::MultilineOption);
  QString ppd;
  qsizetype bis = 0;
  // Copies the text between the matches unchanged and rewrites each matching line; bis is the end
  // of what has been taken over so far.
  for (auto it = flaeche.globalMatch(ppd_); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    ppd += ppd_.mid(bis, m.capturedStart() - bis);
    ppd += QStringLiteral("%1%2 %3 %4 %5\"")
               .arg(m.captured(1))
               .arg(links)
               .arg(unten)
               .arg(m.captured(2).toDouble() - rechts)
               .arg(m.captured(3).toDouble() - oben);
    bis = m.capturedEnd();
  }
  ppd += ppd_.mid(bis);
  const QString datei = basis_ + QStringLiteral("/") + name + QStringLiteral(".ppd");
  // bis is still 0 when no line matched; the queue would then have no margins, so that is a
  // failure too.
  if (bis == 0 || !Schreibe(datei, ppd)) {
    grund_ = QStringLiteral("cannot write the PPD with margins");
    return false;
  }
  const QString sock = basis_ + QStringLiteral("/cups.sock");
  return Lauf(QString::fromLatin1(kLpadmin),
              {QStringLiteral("-h"), sock, QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
               QStringLiteral("cups-pdf:/"), QStringLiteral("-P"), datei, QStringLiteral("-o"),
               QStringLiteral("printer-error-policy=abort-job")});
}

// Polls until no job is pending and a PDF lies in the output folder, then returns the newest one's
// full path. An empty string means failure, with the reason in grund_. The time is checked between
// polls, so a slow lpstat can stretch the wait beyond sekunden.
QString PrivateCups::WarteAufPdf(int sekunden) {
  QElapsedTimer t;
  t.start();
  const QString sock = basis_ + QStringLiteral("/cups.sock");
  while (t.elapsed() < sekunden * 1000LL) {
    QString offen;
    if (!Lauf(QString::fromLatin1(kLpstat), {QStringLiteral("-h"), sock, QStringLiteral("-o")}, &offen)) return {};
    // lpstat -o prints one line per unfinished job, so while there is text a PDF may still be half
    // written.
    if (offen.trimmed().isEmpty()) {
      QDir aus(Ausgabe());
      const QFileInfoList pdfs = aus.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
      if (!pdfs.isEmpty()) {
        ++fertigeAuftraege_;
        return pdfs.first().absoluteFilePath();
      }
      // Nothing pending and no PDF: either the job is still to come, or it ended without one.
      QString fertig;
      if (!Lauf(QString::fromLatin1(kLpstat), {QStringLiteral("-h"), sock, QStringLiteral("-W"),
                                               QStringLiteral("completed"), QStringLiteral("-o")}, &fertig))
        return {};
      // fertigeAuftraege_ counts the jobs whose PDF was handed out. If it is 1 and lpstat lists
      // two completed jobs while the folder holds no PDF, the second ended without one, and
      // waiting longer would be pointless.
      if (fertig.trimmed().split('\n', Qt::SkipEmptyParts).size() > fertigeAuftraege_) {
        // It may have finished just now.
        const QFileInfoList spaet = aus.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
        if (!spaet.isEmpty()) {
          ++fertigeAuftraege_;
          return spaet.first().absoluteFilePath();
        }
        QFile log(basis_ + "/log/error_log");
        log.open(QIODevice::ReadOnly);
        grund_ = QStringLiteral("the job ended without a PDF: ") + QString::fromLocal8Bit(log.readAll().right(2000));
        return {};
      }
    }
    QThread::msleep(100);
  }
  grund_ = QStringLiteral("the job did not finish in time");
  return {};
}

// Changes a setting of an existing queue, with option in lpadmin's form name=value. Before Start
// and after Stop there is no daemon, so it returns false and leaves grund_ as it was.
bool PrivateCups::QueueOption(const QString& name, const QString& option) {
  const QString sock = qEnvironmentVariable("CUPS_SERVER");
  if (!cupsd_ || sock.isEmpty()) return false;
  return Lauf(QString::fromLatin1(kLpadmin),
              {QStringLiteral("-h"), sock, QStringLiteral("-p"), name, QStringLiteral("-o"), option});
}

// Titles in the order they first appear, each once, so a job logged for several pages isn't
// repeated; two jobs with the same title also give one entry. Without a log the list is empty.
QStringList PrivateCups::Auftragsnamen() const {
  QStringList namen;
  QFile f(basis_ + "/log/page_log");
  if (!f.open(QIODevice::ReadOnly)) return namen;
  for (const QString& zeile : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
    const int bar = zeile.indexOf('|');
    // Cuts at the first bar, so a title may contain bars itself: "3|a|b" gives "a|b".
    if (bar >= 0 && !namen.contains(zeile.mid(bar + 1))) namen << zeile.mid(bar + 1);
  }
  return namen;
}

// Can be called repeatedly and after a failed Start. The daemon has to end first, as it still
// writes into the folder.
void PrivateCups::Stop() {
  if (cupsd_) {
    cupsd_->terminate();
    if (!cupsd_->waitForFinished(15000)) {
      cupsd_->kill();
      cupsd_->waitForFinished(5000);
    }
    cupsd_.reset();
  }
  // QDir takes an empty path for the current folder, so without this check a Stop with no Start
  // would delete that.
  if (!basis_.isEmpty()) {
    QDir(basis_).removeRecursively();
    basis_.clear();
  }
}

}  // namespace wimmelo::test
