#pragma once

// Defines QUILLON_SHADOW_MEMORY under AddressSanitizer and ThreadSanitizer: their shadow memory needs the
// address space, so cases that run under an address-space limit cannot run there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUILLON_SHADOW_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUILLON_SHADOW_MEMORY 1
#endif
#endif
