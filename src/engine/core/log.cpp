/*
 * Builds the process's default spdlog logger from a stderr sink and, when a path is given, a
 * rotating file. The file sink is wrapped so that its write errors are caught, reported once and
 * remembered. log_file_failed later finds that wrapper among the default logger's sinks and reads
 * its flag.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <atomic>
#include <chrono>
#include <cstdio>

namespace myrmex {
namespace {

constexpr size_t kLogFileBytes = 5u << 20;
constexpr size_t kOldLogFiles = 3;

// The rotating file, minding its own write errors: spdlog would print its own kind of line for
// each one, and the run would still end as a success.
class CheckedFileSink final : public spdlog::sinks::sink {
 public:
  // Opening the file can throw spdlog_ex out of this constructor; configure_log catches it.
  explicit CheckedFileSink(const std::filesystem::path& file)
      : file_(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(), kLogFileBytes,
                                                                     kOldLogFiles)) {}
  bool failed() const { return failed_; }

  // The inner sink does its own locking and the failure flag is atomic, so the wrapper holds no
  // mutex.
  void log(const spdlog::details::log_msg& msg) override {
    try {
      file_->log(msg);
    } catch (const spdlog::spdlog_ex& e) {
      fail(e.what());
    }
  }
  void flush() override {
    try {
      file_->flush();
    } catch (const spdlog::spdlog_ex& e) {
      fail(e.what());
    }
  }
  void set_pattern(const std::string& pattern) override { file_->set_pattern(pattern); }
  void set_formatter(std::unique_ptr<spdlog::formatter> formatter) override {
    file_->set_formatter(std::move(formatter));
  }

 private:
  void fail(const char* what) {
    // exchange returns the old value, so only the first failure prints, even when threads fail
    // together. It goes straight to stderr, since logging it would lead back to this sink.
    if (!failed_.exchange(true)) std::fprintf(stderr, "myrmex: cannot write the log: %s\n", what);
  }
  std::shared_ptr<spdlog::sinks::rotating_file_sink_mt> file_;
  std::atomic<bool> failed_{false};
};

void install(std::vector<spdlog::sink_ptr> sinks) {
  auto logger = std::make_shared<spdlog::logger>("myrmex", sinks.begin(), sinks.end());
  logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
  // A kill or a crash loses at most the last second, and never a warning.
  logger->flush_on(spdlog::level::warn);
  spdlog::set_default_logger(logger);
  spdlog::flush_every(std::chrono::seconds(1));
}

}  // namespace

void configure_log() {
  install({std::make_shared<spdlog::sinks::stderr_color_sink_mt>()});
}

void configure_log(const std::filesystem::path& file) {
  std::vector<spdlog::sink_ptr> sinks{std::make_shared<spdlog::sinks::stderr_color_sink_mt>()};
  std::string problem;
  try {
    sinks.push_back(std::make_shared<CheckedFileSink>(file));
  } catch (const spdlog::spdlog_ex& e) {
    // Kept until the new logger is installed, so that the warning goes out through it in the usual
    // format.
    problem = e.what();
  }
  install(std::move(sinks));
  if (!problem.empty()) log_warning("log file {} unavailable: {}", file.string(), problem);
}

bool log_file_failed() {
  // A file that could not be opened has no such sink, so it does not count as failed here.
  for (const spdlog::sink_ptr& sink : spdlog::default_logger()->sinks())
    if (auto* file = dynamic_cast<const CheckedFileSink*>(sink.get()); file && file->failed())
      return true;
  return false;
}

}  // namespace myrmex
