#pragma once
// Fixed-width integer names used across the code base.

#include <cstddef>
#include <cstdint>

typedef std::int8_t talvo_int8;
typedef std::uint8_t talvo_uint8;
typedef std::int16_t talvo_int16;
typedef std::uint16_t talvo_uint16;
typedef std::int32_t talvo_int32;
typedef std::uint32_t talvo_uint32;
typedef std::int64_t talvo_int64;
typedef std::uint64_t talvo_uint64;
typedef std::size_t talvo_size_t;
typedef std::intptr_t talvo_intnative;
typedef std::uintptr_t talvo_uintnative;

#define TALVO_SIZE_MAX SIZE_MAX
