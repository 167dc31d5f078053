#pragma once

// Caps the C library's allocation arenas at a few for the whole process, to be called at the start of main.
// glibc gives each thread that allocates at once an arena of its own, up to eight per core; what one decode
// worker frees then stays resident in its arena instead of serving the next allocation of another, which
// on a large dump adds tens of megabytes to the peak for no speed. An arena count the user set in
// MALLOC_ARENA_MAX stands; other C libraries are left as they are.
void limitAllocatorArenas();
