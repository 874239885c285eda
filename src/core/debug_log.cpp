#include "core/debug_log.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <system_error>

#include "platform/code_page.h"
#include "platform/debug_output.h"

namespace lv::debuglog {

namespace fs = std::filesystem;

std::optional<fs::path> LogFolder(std::string_view xdg_state_home, std::string_view home) {
  const fs::path state(xdg_state_home);
  if (!xdg_state_home.empty() && state.is_absolute()) return state / "lanternvale";
  const fs::path home_folder(home);
  if (!home.empty() && home_folder.is_absolute())
    return home_folder / ".local" / "state" / "lanternvale";
  return std::nullopt;
}

bool RotationDue(std::uintmax_t size, std::uintmax_t adding, std::uintmax_t max_bytes) {
  return size > 0 && (size >= max_bytes || adding > max_bytes - size);
}

std::vector<std::pair<fs::path, fs::path>> RotationRenames(const fs::path& file, int kept) {
  std::vector<std::pair<fs::path, fs::path>> renames;
  const auto numbered = [&](int n) {
    fs::path name = file;
    // In two steps: GCC 12 at -O3 takes "." + to_string for an overflow (a false warning).
    name += ".";
    name += std::to_string(n);
    return name;
  };
  for (int n = kept - 1; n >= 1; --n)
    renames.emplace_back(n == 1 ? file : numbered(n - 1), numbered(n));
  return renames;
}

std::string FileLine(std::u16string_view line, const LocalTimestamp& when) {
  char stamp[96];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d ", when.tm.tm_year + 1900,
                when.tm.tm_mon + 1, when.tm.tm_mday, when.tm.tm_hour, when.tm.tm_min,
                when.tm.tm_sec, when.millisecond);
  std::string text = stamp;
  text += codepage::ToUtf8(line);
  text.push_back('\n');
  return text;
}

RotatingLog::RotatingLog(fs::path folder, std::uintmax_t max_bytes, int kept)
    : folder_(std::move(folder)), file_(folder_ / kFileName), maxBytes_(max_bytes), kept_(kept) {}

bool RotatingLog::Open() {
  if (out_.is_open()) return true;
  std::error_code error;
  // The lines name the pages' addresses: the player's own, as the desktop's base folders are.
  if (fs::create_directories(folder_, error)) fs::permissions(folder_, fs::perms::owner_all, error);
  if (error) return false;
  out_.clear();
  out_.open(file_, std::ios::binary | std::ios::app);
  if (!out_) {
    out_.close();
    return false;
  }
  if (fs::symlink_status(file_, error).type() == fs::file_type::regular)
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write, error);
  // Not a plain file (a device, say): counted from zero, so it never rotates.
  const std::uintmax_t size = fs::file_size(file_, error);
  size_ = error ? 0 : size;
  return true;
}

bool RotatingLog::Write(const std::string& text) {
  if (text.empty()) return true;
  out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  out_.flush();
  if (!out_) {
    // Whatever reached the file before the error stays; the next batch opens it afresh.
    out_.close();
    out_.clear();
    return false;
  }
  size_ += text.size();
  return true;
}

void RotatingLog::Rotate() {
  out_.close();
  out_.clear();
  std::error_code error;
  for (const auto& [from, to] : RotationRenames(file_, kept_)) fs::rename(from, to, error);
  // The current file must not grow on if it could not be renamed.
  fs::remove(file_, error);
  size_ = 0;
}

bool RotatingLog::Append(const std::deque<std::u16string>& lines,
                         const LocalTimestamp& when) noexcept {
  try {
    if (!Open()) return false;
    // The lines that still fit go in one write; a rotation comes between two of them.
    std::string pending;
    for (const auto& line : lines) {
      std::string text = FileLine(line, when);
      if (text.size() > maxBytes_) text.resize(maxBytes_);
      if (RotationDue(size_ + pending.size(), text.size(), maxBytes_)) {
        if (!Write(pending)) return false;
        pending.clear();
        Rotate();
        if (!Open()) return false;
      }
      pending += text;
    }
    return Write(pending);
  } catch (...) {
    // No memory for the text: these lines are lost, the log is not.
    out_.close();
    out_.clear();
    return false;
  }
}

void StartDebugLog(const fs::path& folder) {
  struct State {
    std::mutex mutex;
    RotatingLog log;
    bool failing = false;
    explicit State(const fs::path& where) : log(where) {}
  };
  auto state = std::make_shared<State>(folder);
  SetDebugLogChannel([state](const std::deque<std::u16string>& lines) {
    std::lock_guard lock(state->mutex);
    const bool written = state->log.Append(lines, LocalNow());
    if (written == !state->failing) return;
    state->failing = !written;
    const std::u16string file = codepage::FromUtf8(state->log.File().string());
    SystemDebugOutput(written ? u"Debug log written again\uFF1A" + file
                              : u"Debug log not written\uFF1A" + file);
  });
}

}  // namespace lv::debuglog
