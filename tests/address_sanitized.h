#pragma once
// Whether this build, and so the programs beside it, runs under the address sanitizer: GCC says
// so with a macro, Clang through __has_feature.
namespace plod::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitized = true;
#else
inline constexpr bool kAddressSanitized = false;
#endif
#else
inline constexpr bool kAddressSanitized = false;
#endif

}  // namespace plod::test
