/*
 * Builds the default logger from a stderr sink and, when the file opens, a file sink, so that the
 * log helpers write to both.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace myrmex {

void configure_log(const std::filesystem::path& file) {
  auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
  std::vector<spdlog::sink_ptr> sinks{console};
  std::string problem;
  try {
    sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), false));
  } catch (const spdlog::spdlog_ex& e) {
    problem = e.what();
  }
  auto logger = std::make_shared<spdlog::logger>("myrmex", sinks.begin(), sinks.end());
  logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
  logger->flush_on(spdlog::level::warn);
  spdlog::set_default_logger(logger);
  // Reported only now, since the warning has to go through the logger that was just installed.
  if (!problem.empty()) log_warning("log file {} unavailable: {}", file.string(), problem);
}

}  // namespace myrmex
