#pragma once
// Character parameters into the six SQL character types: a byte copy when the application's
// encoding is the column's, a re-encoding through a kept stream converter otherwise. Text that
// does not fit the column is an error (22001), never a cut value.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class ICToSqlConverter;
    class IConversionFlagsSource;
    class IConversionListener;
    class IWStreamConverter;
    class SqlCTypeMetadata;
    class SqlTypeMetadata;

    /// Equal encodings of code-unit width N (1, 2 or 4; the three behave alike). The target
    /// gets at most the column size times the most bytes of one character (0: no maximum).
    template <talvo_uint8 N>
    class CToSqlIdentEncodingFunctor
    {
    public:
        CToSqlIdentEncodingFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource*);

        /// T: the value's length, lowered to the maximum; never above 0xFFFFFFFF.
        talvo_uint64 PrepareTargetLength(talvo_int64 in_sourceLength)
        {
            UpdateMaxTargetSize(in_sourceLength);
            return m_targetLength;
        }

        void operator()(const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener);

        talvo_uint64 GetMaxTargetSize() const { return m_maxTargetSize; }
        talvo_uint64 GetTargetLength() const { return m_targetLength; }

    private:
        void UpdateMaxTargetSize(talvo_int64 in_sourceLength);

        talvo_uint64 m_maxTargetSize;
        talvo_uint64 m_targetLength;
    };

    /// Different encodings: the worst-case size of the value after conversion, lowered to the
    /// column's maximum; the stream converter is made on the first value and kept.
    class CToSqlDiffEncodingFunctor
    {
    public:
        CToSqlDiffEncodingFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource*);
        ~CToSqlDiffEncodingFunctor();

        talvo_uint64 PrepareTargetLength(talvo_int64 in_sourceLength);

        void operator()(const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener);

        talvo_uint64 GetMaxTargetSize() const { return m_maxTargetSize; }
        talvo_uint64 GetTargetLength() const { return m_targetLength; }

    private:
        talvo_uint64 SizeFor(talvo_int64 in_sourceLength) const;

        talvo_uint64 m_maxTargetSize;
        EncodingType m_sourceEncoding;
        EncodingType m_targetEncoding;
        talvo_uint64 m_targetLength;
        AutoPtr<IWStreamConverter> m_converter;
    };

    /// The builder of the twelve cells from SQL_C_CHAR and SQL_C_WCHAR to the SQL character
    /// types: it chooses by the two encodings alone and reads no switch.
    AutoPtr<ICToSqlConverter> CToSqlIdentCharCvtBuilder(
        const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource* in_flagsSource);
}
}
