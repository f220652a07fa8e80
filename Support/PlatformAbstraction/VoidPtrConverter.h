#pragma once
// Reads the integer that an ODBC caller passed in a pointer-sized attribute value.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    /// ODBC passes integer attribute values in a void* argument; these keep the low bits. No
    /// range check: the attribute's width decides, as the ODBC API defines.
    class VoidPtrConverter
    {
    public:
        static talvo_int32 GetInt32FromVoidPtr(void* in_value)
        {
            return static_cast<talvo_int32>(reinterpret_cast<talvo_uintnative>(in_value));
        }

        static talvo_uint32 GetUInt32FromVoidPtr(void* in_value)
        {
            return static_cast<talvo_uint32>(reinterpret_cast<talvo_uintnative>(in_value));
        }

        static talvo_int16 GetInt16FromVoidPtr(void* in_value)
        {
            return static_cast<talvo_int16>(reinterpret_cast<talvo_uintnative>(in_value));
        }

        static talvo_uint16 GetUInt16FromVoidPtr(void* in_value)
        {
            return static_cast<talvo_uint16>(reinterpret_cast<talvo_uintnative>(in_value));
        }

        /// The pointer itself, as an ODBC handle.
        static void* GetHandleFromVoidPtr(void* in_value)
        {
            return in_value;
        }
    };
}
}
