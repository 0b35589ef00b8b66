#pragma once
// The class library's assertion. ORVANA_ASSERT(condition) raises EAssertionFailed with the
// message "Assertion failure (<file>, line <n>)" when the condition is false. Unlike assert(),
// it stays in release builds and can be caught like any other error.

#include <string>
#include <string_view>

#include "platform/core/SysUtils.h"

class EAssertionFailed : public Exception {
public:
  using Exception::Exception;
};

namespace orvana_detail {

constexpr std::string_view BaseName(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

[[noreturn]] inline void AssertionFailed(std::string_view file, int line) {
  throw EAssertionFailed("Assertion failure (" + std::string(BaseName(file)) + ", line " +
                         std::to_string(line) + ")");
}

}  // namespace orvana_detail

#define ORVANA_ASSERT(condition) \
  ((condition) ? void(0) : ::orvana_detail::AssertionFailed(__FILE__, __LINE__))
