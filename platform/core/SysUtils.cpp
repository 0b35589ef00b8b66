/*
 * Builds the message of EInOutError from its code.
 */
#include "platform/core/SysUtils.h"

#include <cstring>

namespace {

std::string IoMessage(int code) {
  switch (code) {
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 102: return "File not assigned";
    case 103: return "File not open";
    case 104: return "File not open for input";
    case 105: return "File not open for output";
    default: break;
  }
  // Codes outside 100..105 are taken as errno values and described by strerror.
  return std::string(std::strerror(code));
}

}  // namespace

EInOutError::EInOutError(int errorCode)
    : Exception(IoMessage(errorCode)), ErrorCode(errorCode) {}
