#pragma once

// Whether this test program was built with AddressSanitizer, whose programs take more memory and
// time: bounds that hold a plain build to what the content needs allow for it.
namespace GameSession {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

} // namespace GameSession
