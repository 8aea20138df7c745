// The small platform layer: the roles of the system that the tool uses.
// Rules never touch the operating system directly; tests hand them a fake.
#pragma once

#include "platform/byte_streams.h"
#include "platform/clock.h"
#include "platform/console_streams.h"
#include "platform/date.h"
#include "platform/file_store.h"
#include "platform/folders.h"
#include "platform/path_style.h"

namespace exfor {

/// The roles handed around together; each function takes what it needs.
struct Platform {
  FileStore& files;
  Folders& folders;
  Clock& clock;
  ConsoleStreams& streams;
};

}  // namespace exfor
