// A program run as a child process, as a shell would start it: its own
// environment and limits, its standard output and error read through one
// pipe, every wait bounded so that a child that hangs fails the test instead
// of stopping it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace childtest {

class Child {
 public:
  struct Options {
    std::map<std::string, std::optional<std::string>> env;  // nullopt removes a variable
    std::optional<rlim_t> fileSizeLimit;
    bool ignoreHangUp = false;     // started as `nohup` starts a program
    bool newProcessGroup = false;  // leads a process group, as a shell's job does
    bool discardErrors = false;    // standard error goes to /dev/null
    std::optional<mode_t> umask;   // the child's own; this process's stays as it is
  };

  Child(const std::vector<std::string>& args, const Options& options) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string kv = *e;
      const auto eq = kv.find('=');
      if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [k, v] : options.env) {
      if (v)
        env[k] = *v;
      else
        env.erase(k);
    }
    for (const auto& [k, v] : env) envStrings_.push_back(k + "=" + v);
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : envStrings_) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    if (options.fileSizeLimit) limit.rlim_cur = *options.fileSizeLimit;
    const bool setLimit = options.fileSizeLimit.has_value();
    const bool ignoreHangUp = options.ignoreHangUp;
    const bool discardErrors = options.discardErrors;
    const bool setUmask = options.umask.has_value();
    const mode_t mask = options.umask.value_or(0);
    group_ = options.newProcessGroup;
    const bool newGroup = group_;
    pid_ = ::fork();
    if (pid_ == 0) {
      // Only calls that are safe between fork and exec.
      if (newGroup) ::setpgid(0, 0);
      ::dup2(out[1], STDOUT_FILENO);
      ::dup2(out[1], STDERR_FILENO);
      const int null = ::open("/dev/null", O_RDWR);
      if (null >= 0) ::dup2(null, STDIN_FILENO);
      if (null >= 0 && discardErrors) ::dup2(null, STDERR_FILENO);
      if (setLimit) ::setrlimit(RLIMIT_FSIZE, &limit);
      if (setUmask) ::umask(mask);
      // The child starts with the signal dispositions and mask a shell in a
      // terminal gives it, whatever this process was started with.
      for (int sig : {SIGXFSZ, SIGTERM, SIGINT, SIGHUP}) ::signal(sig, SIG_DFL);
      if (ignoreHangUp) ::signal(SIGHUP, SIG_IGN);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    // Set on both sides, so that the group is there before anyone signals it.
    if (newGroup && pid_ > 0) ::setpgid(pid_, pid_);
    ::close(out[1]);
    out_ = out[0];
  }
  ~Child() {
    // A group's other processes may live on after its leader has ended. The
    // group's id is the leader's pid, which the system gives to no other
    // process while the leader is unreaped or a member of its group lives:
    // the group is signalled only then, so that a reused id is never hit.
    if (pid_ > 0 && group_ && (!status_ || ::kill(-pid_, 0) == 0)) ::kill(-pid_, SIGKILL);
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  const std::string& output() const { return output_; }

  // Reads until the output holds `text` or the child closed its output;
  // false after `seconds`.
  bool waitForOutput(const std::string& text, int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (output_.find(text) == std::string::npos) {
      if (!readSome(until)) return false;
    }
    return true;
  }

  // Reads until a whole line of the output is `line` (the word inside another
  // line, as "ready" in a warning that says "already", does not count), or
  // the child closed its output; false after `seconds`.
  bool waitForLine(const std::string& line, int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (countLines(line) == 0) {
      if (!readSome(until)) return false;
    }
    return true;
  }

  // How many whole lines of the output so far are `line`.
  int countLines(const std::string& line) const {
    const std::string text = "\n" + output_, whole = "\n" + line + "\n";
    int n = 0;
    for (size_t at = text.find(whole); at != std::string::npos; at = text.find(whole, at + 1)) ++n;
    return n;
  }

  // The child's wait status once it has ended; nothing after `seconds`
  // (then the destructor kills it).
  std::optional<int> wait(int seconds) {
    if (pid_ <= 0) return std::nullopt;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!status_) {
      int status = 0;
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        status_ = status;
        break;
      }
      if (std::chrono::steady_clock::now() > until) return std::nullopt;
      if (!readSome(std::chrono::steady_clock::now() + std::chrono::milliseconds(20)))
        ::usleep(20000);
    }
    while (readSome(std::chrono::steady_clock::now() + std::chrono::milliseconds(100))) {
    }
    return status_;
  }

 private:
  // False at the end of the output or at `until`.
  bool readSome(std::chrono::steady_clock::time_point until) {
    if (out_ < 0) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, int(left.count())) <= 0) return false;
    char buf[4096];
    const ssize_t n = ::read(out_, buf, sizeof buf);
    if (n <= 0) {
      ::close(out_);
      out_ = -1;
      return false;
    }
    output_.append(buf, size_t(n));
    return true;
  }

  std::vector<std::string> envStrings_;
  pid_t pid_ = -1;
  bool group_ = false;
  int out_ = -1;
  std::string output_;
  std::optional<int> status_;
};

}  // namespace childtest
