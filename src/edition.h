#pragma once

// The edition this target is built as: one constant per target, set by the build.
// false: the English edition (Marvix); true: the Korean edition (Talvorn).
#ifndef TALV_KOREAN_EDITION
#error "TALV_KOREAN_EDITION must be set by the build"
#endif
inline constexpr bool kKoreanEdition = TALV_KOREAN_EDITION != 0;

// The game window's caption, which the message boxes carry too.
inline constexpr const char* kWindowTitle = kKoreanEdition ? "TALVORN" : "Talvorn";
