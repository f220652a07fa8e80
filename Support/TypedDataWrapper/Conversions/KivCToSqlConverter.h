#pragma once
// The single-value C-to-SQL converter: one skeleton around the conversion routine of a pair.
//
// A routine (functor) F has a constructor (SqlCTypeMetadata const&, SqlTypeMetadata const&,
// IConversionFlagsSource*) that copies what it needs from the two descriptions once, and
//   talvo_uint64 PrepareTargetLength(talvo_int64 in_sourceLength);
//   void operator()(const void* in_source, talvo_int64 in_sourceLength, void* in_target,
//                   talvo_int64& io_targetLength, IConversionListener& in_listener);
// PrepareTargetLength gives the bytes the target is sized to before the routine runs (a
// routine whose size depends on the value keeps the count it hands on). io_targetLength holds
// the target's length after sizing on entry and the produced length on return; a negative
// produced length -n stands for n.

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ICToSqlConverter.h"
#include "Support/TypedDataWrapper/SingleRowConversionListener.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace Support
{
    class IConversionFlagsSource;

    /// The largest length a target value can have (its length is 32-bit).
    constexpr talvo_uint64 MAX_SQL_DATA_LENGTH = 0xFFFFFFFFULL;

    namespace Impl
    {
        /// Refuses a source length the application's buffer cannot hold: a negative length
        /// throws "NumberCastError" (the caller resolves SQL_NTS and indicators first); a length
        /// beyond the bound buffer of a variable-length C type is refused with 22001 (true), so
        /// no byte past the application's buffer is read.
        bool IsSourceLengthOutsideBuffer(const SqlCData& in_source, talvo_int64 in_length);
    }

    template <typename F>
    class KivCToSqlConverter : public ICToSqlConverter
    {
    public:
        KivCToSqlConverter(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource* in_flagsSource) :
            m_functor(in_cMetadata, in_sqlMetadata, in_flagsSource)
        {
        }

        AutoPtr<ConversionResult> Convert(SqlCData& in_source, SqlData& in_target) override
        {
            TALVO_ASSERT(in_source.GetMetadata());
            TALVO_ASSERT(in_target.GetMetadata());
            TALVO_ASSERT(in_source.IsNull() || (nullptr != in_source.GetDataPointer()));
            // A character or binary value may have no storage until it is sized below.
            TALVO_ASSERT(in_target.GetBuffer() || in_target.GetMetadata()->IsCharacterOrBinaryType());
            if (in_source.IsNull())
            {
                in_target.SetNull(true);
                return AutoPtr<ConversionResult>();
            }
            in_target.SetNull(false);
            const talvo_int64 sourceLength = in_source.GetDataLength();
            SingleRowConversionListener listener;
            if (Impl::IsSourceLengthOutsideBuffer(in_source, sourceLength))
            {
                in_target.SetLength(0);
                in_target.SetConvertedLength(0);
                listener.Post(ConversionResult::MAKE_STRING_TRUNCATION_ERR());
                return listener.TakeResult();
            }

            talvo_uint64 length = m_functor.PrepareTargetLength(sourceLength);
            if (length > MAX_SQL_DATA_LENGTH)
            {
                length = MAX_SQL_DATA_LENGTH;
            }
            in_target.SetLength(static_cast<talvo_uint32>(length));
            talvo_int64 targetLength = in_target.GetLength();
            m_functor(in_source.GetBufferAtOffset(), sourceLength, in_target.GetBuffer(), targetLength, listener);

            const talvo_int64 produced = ConversionBufferFill::Capacity(targetLength);
            in_target.SetConvertedLength(produced);
            if (produced < static_cast<talvo_int64>(length))
            {
                in_target.SetLength(static_cast<talvo_uint32>(produced));
            }
            return listener.TakeResult();
        }

        /// The routine, for tests.
        F& GetFunctor() { return m_functor; }

    private:
        F m_functor;
    };

    /// The builder of every cell whose routine is F.
    template <typename F>
    struct KivCToSqlDefaultBuilder
    {
        static AutoPtr<ICToSqlConverter> Builder(
            const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource* in_flagsSource)
        {
            return AutoPtr<ICToSqlConverter>(new KivCToSqlConverter<F>(in_cMetadata, in_sqlMetadata, in_flagsSource));
        }
    };

    /// Base of the routines whose target has one fixed size: the target is sized to Size.
    template <talvo_uint64 Size>
    struct CToSqlFixedTargetLength
    {
        static constexpr talvo_uint64 TARGET_LENGTH = Size;
        talvo_uint64 PrepareTargetLength(talvo_int64) const { return Size; }
    };
}
}
