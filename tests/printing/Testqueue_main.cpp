// printing_testqueue: a private CUPS queue for scripts (the end-to-end tests).
// Starts the daemon and says where it is on standard output, one line each:
//   CUPS_SERVER <socket>      the program's CUPS client goes there
//   OUT <folder>              where the queue's PDFs land
// or, where no daemon can run here, one line "FALLBACK <reason>". Then it waits
// until standard input closes, stops the daemon and removes its folder.
// With "--text" the queue turns jobs into PostScript with cairo, whose fonts keep
// their letters, so that the words of a printed page can be read back from its PDF.
#include <QCoreApplication>
#include <QTextStream>
#include <iostream>
#include <string>

#include "PrivateCups.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  wimmelo::test::PrivateCups cups;
  const bool text = argc > 1 && std::string(argv[1]) == "--text";
  if (cups.Start() &&
      (!text || cups.QueueOption(wimmelo::test::PrivateCups::QueueName(),
                                 QStringLiteral("pdftops-renderer-default=pdftocairo")))) {
    std::cout << "CUPS_SERVER " << qgetenv("CUPS_SERVER").toStdString() << "\n"
              << "OUT " << cups.Ausgabe().toStdString() << std::endl;
  } else {
    std::cout << "FALLBACK " << cups.Grund().toStdString() << std::endl;
  }
  std::string zeile;
  while (std::getline(std::cin, zeile)) {
  }
  return 0;
}
