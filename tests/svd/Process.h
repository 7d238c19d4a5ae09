/*
 * Joins the arguments into one quoted shell command, runs it through std::system and waits for it
 * to end. Both output streams go into files of a temporary directory and standard input is
 * /dev/null, so the command cannot wait for typing. The files are read into the result before the
 * directory is removed on return.
 */
#pragma once
// Runs a program of ours as a separate process and collects its output.
#include <sys/wait.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace wimmelo::test {

struct ProcessResult {
  int status = -1;
  std::string out, err;
  // Empty lines are kept, but a final line break adds no entry: "a\n\nb\n" gives "a", "" and "b".
  std::vector<std::string> ErrLines() const {
    std::vector<std::string> lines;
    std::string line;
    for (char c : err) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
  }
};

// Nothing is special to the shell inside single quotes, so just the quote itself needs care: it's
// becomes 'it'\''s'.
inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline ProcessResult RunProcess(const std::vector<std::string>& argv) {
  QTemporaryDir dir;
  const std::string out = dir.filePath("out").toStdString(), err = dir.filePath("err").toStdString();
  std::string cmd;
  for (const auto& a : argv) cmd += ShellQuote(a) + " ";
  cmd += ">" + ShellQuote(out) + " 2>" + ShellQuote(err) + " </dev/null";
  ProcessResult r;
  const int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadAll(out);
  r.err = ReadAll(err);
  return r;
}

}  // namespace wimmelo::test
