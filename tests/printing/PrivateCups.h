#pragma once
// A private CUPS daemon for one test process: its own configuration, socket,
// spool and log folders under a fresh folder in /tmp, one cups-pdf queue
// (the default) whose PDFs land in Ausgabe(). Nothing system-wide is touched:
// cups-pdf takes its folders from the queue's own PPD, relative to the
// daemon's working folder. The daemon is stopped and the folder removed at the end.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace wimmelo::test {

class PrivateCups {
 public:
  PrivateCups();
  ~PrivateCups();
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  // Starts the daemon and adds the queue; false (with Grund()) when this
  // machine cannot run it, or WIMMELO_TEST_NO_CUPS is set (to try the fallback). Points this process's CUPS client at it.
  bool Start();
  const QString& Grund() const { return grund_; }
  // After Start: a second cups-pdf queue `name` whose PPD gives every paper
  // unprintable margins (points: left, bottom, right, top), as real printers have.
  bool QueueMitRaendern(const QString& name, int links, int unten, int rechts, int oben);
  static QString QueueName() { return QStringLiteral("WimmeloPDF"); }
  QString Ausgabe() const { return basis_ + QStringLiteral("/out"); }
  // Waits (at most `sekunden`) for the next job: until no job is pending and a
  // PDF is in Ausgabe(); returns its path (the caller moves it away), or ""
  // (with Grund()) when the job ended without one.
  QString WarteAufPdf(int sekunden = 90);
  // The job names of the finished jobs, from the page log.
  QStringList Auftragsnamen() const;
  // After Start: sets a printer option of queue `name` ("key=value", as lpadmin -o takes it).
  bool QueueOption(const QString& name, const QString& option);
  void Stop();

 private:
  bool Lauf(const QString& programm, const QStringList& argumente, QString* ausgabe = nullptr);
  QString basis_;
  QString grund_;
  QString ppd_;  // the queue's PPD as written
  std::unique_ptr<QProcess> cupsd_;
  int fertigeAuftraege_ = 0;  // jobs whose PDF was handed out
};

}  // namespace wimmelo::test
