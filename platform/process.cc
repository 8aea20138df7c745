// The names of the open temporary files, kept where a signal handler can
// take them: fixed slots of atomic pointers, no allocation, no lock.
#include "platform/process.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/process_internal.h"

namespace exfor {
namespace {

// More than the most workers a run may have, and the dialogue's one file.
constexpr int kSlots = 2048;
std::atomic<const char*> slots[kSlots];
std::atomic<bool> ending{false};
std::atomic<int> creating{0};

[[noreturn]] void wait_for_the_end() {
  // The thread that ends the process is removing the files.
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

}  // namespace

TemporaryName::TemporaryName(const std::string& name)
    : name_(name.c_str()), slot_(-1) {
  for (int i = 0; i < kSlots; ++i) {
    const char* empty = nullptr;
    if (slots[i].compare_exchange_strong(empty, name_)) {
      slot_ = i;
      break;
    }
  }
  // Either the ending thread sees the name in its slot, or this thread sees
  // that the process is ending, before the file is made.
  if (ending.load()) wait_for_the_end();
}

TemporaryName::~TemporaryName() {
  if (slot_ < 0) return;
  // A slot found empty was taken by the ending thread, which may still be
  // removing the file by the name: the name must stay valid until the end.
  if (slots[slot_].exchange(nullptr) != name_) wait_for_the_end();
}

CreationWindow::CreationWindow() {
  hold_interruptions();
  creating.fetch_add(1);
  // The ending thread set `ending` before it looked at `creating`: either it
  // waits for this window, or this thread sees the end here and makes
  // nothing.
  if (ending.load()) {
    creating.fetch_sub(1);
    wait_for_the_end();
  }
}

CreationWindow::~CreationWindow() {
  creating.fetch_sub(1);
  release_interruptions();
}

void CreationWindow::made(const char* name) {
  if (!ending.load()) return;
  remove_file_named(name);
  creating.fetch_sub(1);
  wait_for_the_end();
}

bool creations_pending() { return creating.load() > 0; }

bool begin_ending() { return !ending.exchange(true); }

void remove_known_temporaries(void (*remove)(const char* name)) {
  for (std::atomic<const char*>& slot : slots) {
    if (const char* name = slot.exchange(nullptr)) remove(name);
  }
}

}  // namespace exfor
