// Time from starting a program to its main window on the screen, in the real program
// under an X server: the program is started again and again, and each time the
// top-level window of the given title is waited for (its MapNotify on the root).
//   fenster_zeit RUNS TITLE PROGRAM [ARGS...]
// Prints each run and the medians in milliseconds, of the wall time and of the CPU time
// the program's threads had used by then (from /proc/PID/task/*/schedstat, which does
// not depend on how busy the machine is); the first run (which may build the database)
// is a warm-up and not counted. DISPLAY must name a server without a window
// manager (Xvfb), so the program's windows are children of the root.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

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

// CPU milliseconds all threads of `pid` have run so far.
double CpuMs(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  double ns = 0;
  if (DIR* tasks = opendir(dir.c_str())) {
    while (const dirent* e = readdir(tasks)) {
      if (e->d_name[0] == '.') continue;
      if (FILE* f = std::fopen((dir + "/" + e->d_name + "/schedstat").c_str(), "r")) {
        unsigned long long run = 0;
        if (std::fscanf(f, "%llu", &run) == 1) ns += static_cast<double>(run);
        std::fclose(f);
      }
    }
    closedir(tasks);
  }
  return ns / 1e6;
}

struct Run {
  double wall = -1, cpu = -1;
};

// Milliseconds until a window titled `title` is mapped (wall and CPU); wall -1 after
// 60 s or when the program ends first.
Run OneRun(Display* d, const std::string& title, char** argv) {
  const double start = Now();
  const pid_t pid = fork();
  if (pid == 0) {
    close(ConnectionNumber(d));
    execvp(argv[0], argv);
    _exit(127);
  }
  Run result;
  const int fd = ConnectionNumber(d);
  while (Now() - start < 60000) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify && result.wall < 0 && Title(d, e.xmap.window) == title) {
        result.wall = Now() - start;
        result.cpu = CpuMs(pid);
      }
    }
    if (result.wall >= 0) break;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return Run{};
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
  std::vector<double> times, cpu;
  for (int i = 0; i <= runs; ++i) {
    const Run r = OneRun(d, title, argv + 3);
    if (r.wall < 0) {
      std::fprintf(stderr, "run %d: no window \"%s\"\n", i, title.c_str());
      return 1;
    }
    std::printf("run %2d: %7.1f ms, CPU %7.1f ms%s\n", i, r.wall, r.cpu, i == 0 ? " (warm-up)" : "");
    if (i > 0) {
      times.push_back(r.wall);
      cpu.push_back(r.cpu);
    }
    usleep(200000);
  }
  std::sort(times.begin(), times.end());
  std::sort(cpu.begin(), cpu.end());
  if (!times.empty()) {
    std::printf("median %.1f ms (fastest %.1f ms), CPU median %.1f ms, over %zu runs\n", times[times.size() / 2],
                times.front(), cpu[cpu.size() / 2], times.size());
  }
  XCloseDisplay(d);
  return 0;
}
