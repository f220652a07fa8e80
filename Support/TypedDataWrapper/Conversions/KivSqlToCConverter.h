#pragma once
// The single-value SQL-to-C converter: one skeleton around the conversion routine of a pair.
//
// A routine (functor) F has a constructor (SqlTypeMetadata const&, SqlCTypeMetadata const&,
// IConversionFlagsSource*) that copies what it needs from the two descriptions once, and
//   void operator()(const void* in_source, talvo_int64 in_sourceLength, void* in_target,
//                   talvo_int64& io_targetLength, IConversionListener& in_listener);
// io_targetLength holds the capacity of the buffer at hand on entry and the produced length on
// return. Routines always take the capacity from there, never from the metadata they were built
// with, so a converter reused after the application rebinds a smaller buffer stays inside it.

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/Conversions/PlainCopySize.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"
#include "Support/TypedDataWrapper/ISqlToCConverter.h"
#include "Support/TypedDataWrapper/SingleRowConversionListener.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace Support
{
    /// The capacity of an application buffer as its description gives it now: the fixed octet
    /// length of a fixed-length C type, else the bound buffer length.
    inline talvo_int64 GetTargetCapacity(const SqlCTypeMetadata& in_metadata)
    {
        return in_metadata.IsFixedLengthType() ? in_metadata.GetOctetLength() : in_metadata.GetBufferLength();
    }

    /// The answer of one conversion switch at build time: the factory's flags source when one
    /// is given, else the one of the factory that made the SQL description; false when neither
    /// exists (a description made outside the driver's factories).
    inline bool ResolveConversionSwitch(const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource* in_flagsSource,
                                        bool (IConversionFlagsSource::*in_switch)())
    {
        IConversionFlagsSource* source = (nullptr != in_flagsSource) ? in_flagsSource : in_sqlMetadata.GetConversionFlagsSource();
        return (nullptr != source) && (source->*in_switch)();
    }

    template <typename F>
    class KivSqlToCConverter : public ISqlToCConverter
    {
    public:
        KivSqlToCConverter(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource* in_flagsSource) :
            m_functor(in_sqlMetadata, in_cMetadata, in_flagsSource)
        {
        }

        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlCData& in_target) override
        {
            return ConvertWithListener(in_source, in_target);
        }

        /// Convert's whole road; a routine's own Convert may take a shorter one first.
        AutoPtr<ConversionResult> ConvertWithListener(SqlData& in_source, SqlCData& in_target)
        {
            TALVO_ASSERT(!in_target.IsBufferValid() || in_target.GetDataPointer());
            TALVO_ASSERT(in_source.GetMetadata());
            const SqlCTypeMetadata* targetMeta = in_target.GetMetadata();
            TALVO_ASSERT(targetMeta);
            if (in_source.IsNull())
            {
                in_target.SetNull(true);
                return AutoPtr<ConversionResult>();
            }
            in_target.SetNull(false);
            talvo_int64 length = GetTargetCapacity(*targetMeta);
            SingleRowConversionListener listener;
            void* target = in_target.IsBufferValid() ? static_cast<void*>(in_target.GetBufferAtOffset()) : nullptr;
            m_functor(in_source.GetBuffer(), static_cast<talvo_int64>(in_source.GetLength()), target, length, listener);
            in_target.SetResultLength(length);
            return listener.TakeResult();
        }

        talvo_uint32 GetPlainCopySize() const override { return PlainCopySizeOf<F>::value; }

        /// The routine, for tests and the bulk converters.
        F& GetFunctor() { return m_functor; }

    private:
        F m_functor;
    };

    /// The builder of every cell whose routine is F.
    template <typename F>
    struct KivSqlToCDefaultBuilder
    {
        static AutoPtr<ISqlToCConverter> Builder(
            const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource* in_flagsSource)
        {
            return AutoPtr<ISqlToCConverter>(new KivSqlToCConverter<F>(in_sqlMetadata, in_cMetadata, in_flagsSource));
        }
    };
}
}
