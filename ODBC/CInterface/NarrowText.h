#pragma once
// How the ANSI exports bring narrow application text to the wide handle operations and back.

#include "Support/PlatformAbstraction/AutoArrayPtr.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Tools/TalvoTypes.h"

#include <sqltypes.h>

namespace Talvo
{
namespace ODBC
{
    class DiagManager;

    /// Whether the lengths of a narrow text count bytes or characters.
    enum NarrowLengthUnit
    {
        LENGTH_IN_CHARACTERS,
        LENGTH_IN_BYTES
    };

    /// Narrow input text converted into a NUL-terminated wide buffer owned here. A null text
    /// stays null and keeps its length. A failed conversion throws HY000
    /// "InputStringToUnicodeConvErr"; a negative length other than SQL_NTS throws HY090.
    class NarrowInput
    {
    public:
        NarrowInput(const SQLCHAR* in_text, talvo_int64 in_length, NarrowLengthUnit in_unit);

        SQLWCHAR* GetText() const { return m_text; }
        /// The converted length (code units or bytes, as the unit), or the given one for null.
        talvo_int64 GetLength() const { return m_length; }

    private:
        Support::AutoArrayPtr<unsigned char> m_buffer;
        SQLWCHAR* m_text;
        talvo_int64 m_length;
    };

    /// What a wide buffer's size may be: capped at the length type's largest value, so that a
    /// large narrow buffer takes a text up to the wide length's limit instead of failing.
    enum WideSizeRule
    {
        WIDE_SIZE_CAPPED_16,
        WIDE_SIZE_CAPPED_32
    };

    /// A temporary wide buffer for a narrow output buffer, and the conversion back. A null
    /// application buffer gets no wide buffer; its length passes on unchanged.
    class NarrowOutput
    {
    public:
        NarrowOutput(SQLPOINTER in_buffer, talvo_int64 in_bufferLength, NarrowLengthUnit in_unit, WideSizeRule in_rule);

        SQLPOINTER GetWideBuffer() const { return m_wide.Get(); }
        /// The size handed to the wide operation (units or bytes), or the application's length.
        talvo_int64 GetWideLength() const { return m_wideLength; }

        /// Converts the wide text back when there is a buffer of positive length: at most the
        /// buffer length less one byte and a NUL; *io_length (when given) is raised to the
        /// narrow length. True when the text was cut.
        template <class LengthType>
        bool ConvertBack(Support::EncodingType in_encoding, LengthType* io_length)
        {
            talvo_int64 narrowLength = 0;
            if (!Convert(in_encoding, narrowLength))
            {
                return false;
            }
            if ((nullptr != io_length) && (*io_length < narrowLength))
            {
                *io_length = static_cast<LengthType>(narrowLength);
            }
            return m_isTruncated;
        }

    private:
        bool Convert(Support::EncodingType in_encoding, talvo_int64& out_narrowLength);

        SQLPOINTER m_buffer;
        talvo_int64 m_bufferLength;
        NarrowLengthUnit m_unit;
        Support::AutoArrayPtr<unsigned char> m_wide;
        talvo_int64 m_wideLength;
        bool m_isTruncated;
    };

    /// The ANSI output conversion of a whole call: 01004 "StrRightTruncWarn" on in_diagnostics
    /// and SQL_SUCCESS_WITH_INFO in place of SQL_SUCCESS when the text was cut.
    template <class LengthType>
    SQLRETURN ConvertOutputBack(NarrowOutput& io_output, SQLRETURN in_result, Support::EncodingType in_encoding,
                                LengthType* io_length, DiagManager& io_diagnostics);

    /// Posts the 01004 truncation warning.
    void PostTruncationWarning(DiagManager& io_diagnostics);

    /// The size of one SQLWCHAR code unit of the driver manager.
    int GetUnitSize();
}
}
