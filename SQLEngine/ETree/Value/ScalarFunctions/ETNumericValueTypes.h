#pragma once
// The value types the numeric function templates are built for, as X(type) lists for their
// explicit instantiations.

#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#define ET_INTEGER_VALUE_TYPES(X) \
    X(signed char)                \
    X(unsigned char)              \
    X(short)                      \
    X(unsigned short)             \
    X(int)                        \
    X(unsigned int)               \
    X(long long)                  \
    X(unsigned long long)

#define ET_NUMERIC_VALUE_TYPES(X) \
    ET_INTEGER_VALUE_TYPES(X)     \
    X(float)                      \
    X(double)                     \
    X(Support::TDWExactNumericType)

// The types with a sign: SIGN is built for these.
#define ET_SIGNED_VALUE_TYPES(X) \
    X(signed char)               \
    X(short)                     \
    X(int)                       \
    X(long long)                 \
    X(float)                     \
    X(double)                    \
    X(Support::TDWExactNumericType)
