// Converting data sources: a value of one SQL type read piece by piece as another.

#include "Support/TypedDataWrapper/SqlConverterFactory.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/PlatformAbstraction/IWStreamConverter.h"
#include "Support/PlatformAbstraction/WideStreamConverterFactory.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionUtilities.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/DataSource.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataWrappers.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace Talvo
{
namespace Support
{
namespace
{
    // Serves a value of one SQL type as another, in pieces chosen by the caller's offset and
    // maximum size. The factory functions at the end pick a source class for the type pair: a
    // passthrough, a streaming re-encoder, a piecewise binary or hexadecimal conversion, or a
    // conversion of the whole value. Apart from the passthrough, they read into a value of the
    // source type and compare a shared counter with the one seen at the last fetch, which tells a
    // repeated request from a new value. Results report the bytes available from the offset, or
    // SQL_NO_TOTAL when that is unknown.
    constexpr talvo_int64 PIECE_SIZE = 65536;

    // Formats into a fixed buffer, where snprintf cuts text that would exceed 255 characters. A
    // format that names one number may be given 0 as the second, because surplus arguments are
    // ignored.
    [[noreturn]] void ThrowRuntime(const char* in_format, unsigned long long in_a, unsigned long long in_b)
    {
        char text[256];
        std::snprintf(text, sizeof(text), in_format, in_a, in_b);
        TALVO_THROW(std::runtime_error(text));
    }

    /// Types that share one representation: the source writes straight into the caller's value.
    class PassthroughDataSource : public DataSource
    {
    public:
        // The request is bound to the wrapper and not to the caller's value, so the wrapper has to
        // be initialized first; the order of the member declarations guarantees that. The source
        // is kept by reference and must outlive this object.
        PassthroughDataSource(DataSource& in_source, AutoPtr<SqlData> in_wrapper, SqlDataWrapperBase& in_control) :
            m_source(in_source),
            m_wrapper(std::move(in_wrapper)),
            m_control(in_control),
            m_dataRequest(*m_wrapper)
        {
        }

        talvo_int64 RetrieveData(DataRequest& io_dataRequest) override
        {
            TALVO_ASSERT(io_dataRequest.GetSqlData());
            // The wrapper is pointed at the caller's value again on each call, since the caller
            // may bring a different SqlData every time. This has to precede the read, which writes
            // through the wrapper.
            m_control.SetWrappedSqlData(*io_dataRequest.GetSqlData());
            m_dataRequest.SetOffset(io_dataRequest.GetOffset());
            m_dataRequest.SetMaxSize(io_dataRequest.GetMaxSize());
            // The request object is reused between calls, so a default mark or a NULL left by the
            // previous value has to be cleared before the source reports on this one.
            m_dataRequest.SetIsDefault(false);
            m_wrapper->SetNull(false);
            talvo_int64 result = 0;
            try
            {
                result = m_source.RetrieveData(m_dataRequest);
            }
            catch (...)
            {
                // The wrapper is finalized on failure too, so that an exception does not leave it
                // in the middle of a write to the caller's value.
                m_control.Finalize();
                TALVO_RETHROW();
            }
            if (m_dataRequest.IsDefault())
            {
                // The source marked the inner request, which the caller never sees, so the mark is
                // copied to the caller's request.
                io_dataRequest.SetIsDefault(true);
                return 0;
            }
            m_control.Finalize();
            return result;
        }

    private:
        DataSource& m_source;
        AutoPtr<SqlData> m_wrapper;
        SqlDataWrapperBase& m_control;
        DataRequest m_dataRequest;
    };

    /// The common part: the source, a value of the source type to read into, the value counter.
    class BaseConvertingDataSource : public DataSource
    {
    protected:
        // Starting one below the current counter makes the first request count as a new value.
        // With a counter of 0 the unsigned subtraction wraps to the largest value, which still
        // differs from 0.
        BaseConvertingDataSource(DataSource& in_source, const unsigned long long& in_counter, const SqlTypeMetadata& in_sourceMetadata,
                                 SqlDataFactory& in_sqlDataFactory) :
            m_source(in_source),
            m_sourceSqlData(in_sqlDataFactory.CreateNewSqlData(in_sourceMetadata)),
            m_counter(in_counter),
            m_lastFetchCounter(in_counter - 1)
        {
            TALVO_ASSERT(!m_sourceSqlData.IsNull());
        }

        // Stays true until a derived class copies the counter into m_lastFetchCounter after a
        // read. Work that depends on a new value therefore has to come before the fetch.
        bool IsNewValue() const { return m_counter != m_lastFetchCounter; }

        DataSource& m_source;
        AutoPtr<SqlData> m_sourceSqlData;
        // A reference to the owner's counter, so that moving to the next value is noticed without
        // a call to this object. The counter has to outlive the data source.
        const unsigned long long& m_counter;
        unsigned long long m_lastFetchCounter;
    };

    /// Character data re-encoded on the fly, 64 KiB of source at a time.
    class EncodingConvertingDataSource : public BaseConvertingDataSource
    {
    public:
        // The request can be bound to the source value in the initializer list because the base
        // class has already created that value.
        EncodingConvertingDataSource(DataSource& in_source, const unsigned long long& in_counter, const SqlTypeMetadata& in_sourceMetadata,
                                     const SqlTypeMetadata& in_targetMetadata, SqlDataFactory& in_sqlDataFactory) :
            BaseConvertingDataSource(in_source, in_counter, in_sourceMetadata, in_sqlDataFactory),
            m_dataRequest(*m_sourceSqlData),
            m_bytesReturnedInCurrentConversion(0),
            m_sourceHasMoreData(false)
        {
            // One factory serves all instances; it is constructed when the first of them is
            // created.
            static const WideStreamConverterFactory s_factory;
            m_converter = s_factory.MakeNewWStreamConverter(in_sourceMetadata.GetEncoding(), in_targetMetadata.GetEncoding(), false);
            TALVO_ASSERT(!m_converter.IsNull());
            m_dataRequest.SetMaxSize(PIECE_SIZE);
        }

        // Requests normally continue where the last one ended. A smaller offset restarts the
        // conversion from the beginning, and a larger one converts and discards the bytes in
        // between.
        talvo_int64 RetrieveData(DataRequest& io_dataRequest) override
        {
            TALVO_ASSERT(io_dataRequest.GetSqlData());
            TALVO_ASSERT(io_dataRequest.GetOffset() >= 0);
            const talvo_uint64 offset = static_cast<talvo_uint64>(io_dataRequest.GetOffset());
            // The converter only moves forward, so going back means reading the source again from
            // offset 0. After 1000 bytes were returned, offset 1000 continues directly, while
            // offset 400 restarts and skips 400 bytes.
            if (IsNewValue() || (offset < m_bytesReturnedInCurrentConversion))
            {
                m_dataRequest.SetOffset(0);
                m_converter->ReInitialize();
                m_bytesReturnedInCurrentConversion = 0;
                m_sourceHasMoreData = true;
            }
            // Skipping may itself read the source, and it leaves the converter exactly at the
            // offset, so the code below can write its output to the start of the target.
            SkipToRequestedOffset(offset);
            SqlData& data = *io_dataRequest.GetSqlData();
            if (io_dataRequest.GetMaxSize() < 0)
            {
                // The size of the converted text is not known in advance, so it is collected in a
                // buffer that starts at 64 KiB and doubles when full. The buffer is a member and
                // keeps its size for later values.
                if (m_tempBuffer.empty())
                {
                    m_tempBuffer.resize(PIECE_SIZE, 0);
                }
                size_t filled = 0;
                // Both conditions are needed: the source may be exhausted while the converter
                // still holds input, and the converter may be empty while the source has more.
                while (m_sourceHasMoreData || m_converter->HasTargetDataLeft())
                {
                    if (filled == m_tempBuffer.size())
                    {
                        m_tempBuffer.resize(2 * m_tempBuffer.size());
                    }
                    const talvo_int64 result = ConversionLoop(m_tempBuffer.data() + filled, m_tempBuffer.size() - filled, io_dataRequest);
                    if (result < 0)
                    {
                        // NULL can only show up on the first fetch of a value. Once bytes have
                        // been collected, it would contradict what the source delivered before.
                        TALVO_ASSERT(0 == filled);
                        data.SetNull(true);
                        return 0;
                    }
                    if (io_dataRequest.IsDefault())
                    {
                        return 0;
                    }
                    filled += static_cast<size_t>(result);
                    if ((0 == result) && (filled < m_tempBuffer.size()) &&
                        (m_sourceHasMoreData || m_converter->HasTargetDataLeft()))
                    {
                        // The room left is smaller than the next character: grow instead of
                        // asking again for the same nothing. A value converted to its end (an
                        // empty one, say) keeps the buffer as it is.
                        m_tempBuffer.resize(2 * m_tempBuffer.size());
                    }
                }
                // The length of an SqlData is 32 bits wide, so the collected size goes through a
                // checked cast before it is used as the length.
                const talvo_uint32 length = talvo_number_cast<talvo_uint32>(static_cast<talvo_uint64>(filled));
                data.SetLength(length);
                // The length is set before the copy, so that the target has been told how much it
                // must hold by the time the bytes arrive.
                std::memcpy(data.GetBuffer(), m_tempBuffer.data(), filled);
                return static_cast<talvo_int64>(filled);
            }
            const talvo_uint32 maxSize = talvo_number_cast<talvo_uint32>(static_cast<talvo_uint64>(io_dataRequest.GetMaxSize()));
            // The target is first set to the full requested size to give the converter its room,
            // and is shortened below when fewer bytes were produced.
            data.SetLength(maxSize);
            const talvo_int64 result = ConversionLoop(static_cast<unsigned char*>(data.GetBuffer()), maxSize, io_dataRequest);
            if (result < 0)
            {
                data.SetNull(true);
                return 0;
            }
            if (static_cast<talvo_uint32>(result) < maxSize)
            {
                data.SetLength(static_cast<talvo_uint32>(result));
            }
            // Text still to come cannot be measured without converting it, so the answer is
            // SQL_NO_TOTAL until the last piece. Only that piece reports its own size.
            return (m_sourceHasMoreData || m_converter->HasTargetDataLeft()) ? SQL_NO_TOTAL : result;
        }

    private:
        // Fills the span; -1 for a NULL value, 0 for a default one (request marked).
        talvo_int64 ConversionLoop(unsigned char* in_target, size_t in_size, DataRequest& io_dataRequest)
        {
            // A call ends after the first conversion that succeeds, even if it leaves part of the
            // span unused. A caller that wants everything has to repeat the call, as the unlimited
            // branch of RetrieveData does.
            m_converter->SetTarget(in_target, static_cast<talvo_int64>(in_size));
            while (true)
            {
                if (m_converter->HasTargetDataLeft())
                {
                    // The argument tells the converter whether its input is final. While more
                    // source data may follow, a negative result means that the input at hand is
                    // not enough, and the loop goes on to fetch the next piece.
                    const talvo_int32 converted = m_converter->Convert(!m_sourceHasMoreData);
                    if (converted >= 0)
                    {
                        // This total is the position in the converted text. The next request
                        // compares its offset with it to decide between continuing, skipping and
                        // restarting.
                        m_bytesReturnedInCurrentConversion += static_cast<talvo_uint64>(converted);
                        return converted;
                    }
                    // With the final input announced, the converter has no reason to ask for more,
                    // so a negative result is acceptable only while the source still has data.
                    TALVO_ASSERT(m_sourceHasMoreData);
                }
                if (!m_sourceHasMoreData)
                {
                    return 0;
                }
                FetchFromSource();
                if (m_dataRequest.IsDefault() || m_sourceSqlData->IsNull())
                {
                    // Default and NULL describe a whole value and cannot follow bytes that were
                    // already converted.
                    TALVO_ASSERT(0 == m_bytesReturnedInCurrentConversion);
                    if (m_dataRequest.IsDefault())
                    {
                        io_dataRequest.SetIsDefault(true);
                        return 0;
                    }
                    return -1;
                }
                m_converter->SetSource(static_cast<const unsigned char*>(m_sourceSqlData->GetBuffer()), m_sourceSqlData->GetLength());
            }
        }

        void SkipToRequestedOffset(talvo_uint64 in_offset)
        {
            // Receives the skipped output, which is thrown away. It takes 64 KiB of stack on each
            // call, even when there is nothing to skip.
            unsigned char scratch[PIECE_SIZE];
            while (m_bytesReturnedInCurrentConversion < in_offset)
            {
                if (m_converter->HasTargetDataLeft())
                {
                    // The last step is cut to the distance left, so the skip does not run past the
                    // offset. If each step fills its room, reaching offset 150000 from 0 takes
                    // 65536, 65536 and 18928 bytes.
                    const size_t toConvert = static_cast<size_t>(std::min<talvo_uint64>(in_offset - m_bytesReturnedInCurrentConversion, PIECE_SIZE));
                    m_converter->SetTarget(scratch, static_cast<talvo_int64>(toConvert));
                    talvo_int32 converted = m_converter->Convert(false);
                    if (converted < 0)
                    {
                        converted = m_converter->Convert(true);
                    }
                    // No output means no progress, and the loop would repeat the same step
                    // forever. This happens when the distance left is smaller than the next
                    // character, that is, when the offset falls inside one.
                    if (0 == converted)
                    {
                        ThrowRuntime("EncodingConvertingDataSource::SkipToRequestedOffset(): Unable to skip to offset %llu as attempted conversion of %zu bytes failed to produce any output.",
                                     in_offset, toConvert);
                    }
                    TALVO_ASSERT((converted > 0) && (static_cast<size_t>(converted) <= toConvert));
                    m_bytesReturnedInCurrentConversion += static_cast<talvo_uint64>(converted);
                    continue;
                }
                // The converter is empty and the source has ended, so the offset lies beyond the
                // converted text. An offset exactly at the end does not get here, because the loop
                // condition is already false.
                if (!m_sourceHasMoreData)
                {
                    ThrowRuntime("EncodingConvertingDataSource::SkipToRequestedOffset(): Unable to skip to offset %llu as the entire converted value was only %llu bytes long",
                                 in_offset, m_bytesReturnedInCurrentConversion);
                }
                FetchFromSource();
                if (m_dataRequest.IsDefault())
                {
                    ThrowRuntime("EncodingConvertingDataSource::SkipToRequestedOffset(): Unable to skip to offset %llu as source value was default.", in_offset, 0);
                }
                if (m_sourceSqlData->IsNull())
                {
                    ThrowRuntime("EncodingConvertingDataSource::SkipToRequestedOffset(): Unable to skip to offset %llu as source value was NULL.", in_offset, 0);
                }
                m_converter->SetSource(static_cast<const unsigned char*>(m_sourceSqlData->GetBuffer()), m_sourceSqlData->GetLength());
            }
        }

        void FetchFromSource()
        {
            TALVO_ASSERT(m_sourceHasMoreData);
            // Both marks may remain from an earlier fetch and would otherwise be taken for the
            // state of this piece.
            m_sourceSqlData->SetNull(false);
            m_dataRequest.SetIsDefault(false);
            const talvo_int64 left = m_source.RetrieveData(m_dataRequest);
            if (m_dataRequest.IsDefault() || m_sourceSqlData->IsNull())
            {
                m_sourceHasMoreData = false;
            }
            else
            {
                const talvo_uint64 length = m_sourceSqlData->GetLength();
                // The source returns the bytes available from the offset, including those just
                // delivered. With 65536 delivered and 100000 reported there is more to read; with
                // equal numbers the value is complete. SQL_NO_TOTAL is negative and becomes a huge
                // number in the unsigned cast, so it counts as more data.
                m_sourceHasMoreData = length < static_cast<talvo_uint64>(left);
                // Tests by subtraction whether the next offset would exceed the signed range,
                // since the addition itself could overflow. The cast inside is there for its range
                // check, and its result is not used.
                if (m_dataRequest.GetOffset() > std::numeric_limits<talvo_int64>::max() - static_cast<talvo_int64>(length))
                {
                    talvo_number_cast<talvo_int64>(static_cast<talvo_uint64>(m_dataRequest.GetOffset()) + length);
                }
                m_dataRequest.SetOffset(m_dataRequest.GetOffset() + static_cast<talvo_int64>(length));
            }
            // Recorded last, so a read that throws leaves the value marked as new and the next
            // request starts it again.
            m_lastFetchCounter = m_counter;
        }

        AutoPtr<IWStreamConverter> m_converter;
        std::vector<unsigned char> m_tempBuffer;
        DataRequest m_dataRequest;
        talvo_uint64 m_bytesReturnedInCurrentConversion;
        bool m_sourceHasMoreData;
    };

    /// The data sources that run the SQL-to-SQL converter of the pair.
    class SqlToSqlConverterDataSource : public BaseConvertingDataSource
    {
    protected:
        SqlToSqlConverterDataSource(DataSource& in_source, const unsigned long long& in_counter, const SqlTypeMetadata& in_sourceMetadata,
                                    const SqlTypeMetadata& in_targetMetadata, SqlDataFactory& in_sqlDataFactory, SqlConverterFactory& in_factory,
                                    IWarningListener& in_warningListener) :
            BaseConvertingDataSource(in_source, in_counter, in_sourceMetadata, in_sqlDataFactory),
            m_warningListener(in_warningListener)
        {
            // This target value exists only so that the factory can choose a converter for the
            // pair. It is released when the constructor ends; conversions write into the value
            // passed to ConvertInto.
            AutoPtr<SqlData> target = in_sqlDataFactory.CreateNewSqlData(in_targetMetadata);
            m_converter = in_factory.CreateNewSqlToSqlConverter(*m_sourceSqlData, *target, &in_warningListener);
            TALVO_ASSERT(!m_converter.IsNull());
        }

        /// Converts the source value held into io_target: warnings go to the listener, errors
        /// are thrown.
        void ConvertInto(SqlData& io_target)
        {
            AutoPtr<ConversionResult> result = m_converter->Convert(*m_sourceSqlData, io_target);
            // A null result means that the conversion had nothing to report.
            if (!result.IsNull())
            {
                ConversionUtilities::CheckConversionResultUnsafe(&m_warningListener, result.Get(), 0, 0);
            }
        }

    private:
        IWarningListener& m_warningListener;
        AutoPtr<ISqlToSqlConverter> m_converter;
    };

    /// Long binary and hexadecimal values: each request reads only the source piece that its
    /// part of the target needs and converts that piece alone.
    class MultiPartConvertingDataSource : public SqlToSqlConverterDataSource
    {
    public:
        // The source piece is chosen by the derived class, read, converted from the start of the
        // caller's value, and the derived class then turns the unread source bytes into a target
        // size.
        talvo_int64 RetrieveData(DataRequest& io_dataRequest) override
        {
            TALVO_ASSERT(io_dataRequest.GetSqlData());
            // The same value again: a default or NULL source is not read a second time.
            if (!IsNewValue() && m_dataRequest.IsDefault())
            {
                io_dataRequest.SetIsDefault(true);
                return 0;
            }
            // A value already known to be NULL skips the read and goes straight to the NULL answer
            // below. Any other repeated request reads its piece from the source again, because the
            // piece held may belong to a different offset.
            if (IsNewValue() || !m_sourceSqlData->IsNull())
            {
                // Has to run before FetchPiece: it fills in the request that FetchPiece sends, and
                // the hexadecimal reader resets its progress here while IsNewValue is still true.
                SetSourceDataRequestFromTargetDataRequest(m_dataRequest, io_dataRequest);
                FetchPiece();
                if (m_dataRequest.IsDefault())
                {
                    io_dataRequest.SetIsDefault(true);
                    return 0;
                }
            }
            SqlData& target = *io_dataRequest.GetSqlData();
            if (m_sourceSqlData->IsNull())
            {
                target.SetNull(true);
                return 0;
            }
            ConvertInto(target);
            TALVO_ASSERT(!target.IsNull());
            // A source that does not know its remaining size leaves the target size unknown as
            // well, so the marker is passed on before any arithmetic is done with it.
            if (SQL_NO_TOTAL == m_remainingSourceData)
            {
                return SQL_NO_TOTAL;
            }
            return GetRemainingTargetData(target.GetLength(), static_cast<talvo_uint64>(m_remainingSourceData));
        }

    protected:
        // The request can refer to the source value because the base classes have created it by
        // this point.
        MultiPartConvertingDataSource(DataSource& in_source, const unsigned long long& in_counter, const SqlTypeMetadata& in_sourceMetadata,
                                      const SqlTypeMetadata& in_targetMetadata, SqlDataFactory& in_sqlDataFactory, SqlConverterFactory& in_factory,
                                      IWarningListener& in_warningListener) :
            SqlToSqlConverterDataSource(in_source, in_counter, in_sourceMetadata, in_targetMetadata, in_sqlDataFactory, in_factory, in_warningListener),
            m_dataRequest(*m_sourceSqlData),
            m_remainingSourceData(0)
        {
            m_dataRequest.SetMaxSize(0);
        }

        /// Sets io_sourceRequest's offset and maximum size for the target request.
        virtual void SetSourceDataRequestFromTargetDataRequest(DataRequest& io_sourceRequest, DataRequest& in_targetRequest) = 0;

        /// The target bytes available from the request's offset.
        virtual talvo_int64 GetRemainingTargetData(talvo_uint64 in_bytesReturnedInCurrentCall, talvo_uint64 in_remainingSourceData) = 0;

        /// Reads the piece m_dataRequest names; m_remainingSourceData becomes what the source has
        /// after it (or SQL_NO_TOTAL).
        void FetchPiece()
        {
            m_dataRequest.SetIsDefault(false);
            m_sourceSqlData->SetNull(false);
            m_remainingSourceData = m_source.RetrieveData(m_dataRequest);
            m_lastFetchCounter = m_counter;
            // In these cases there is no count to reduce: the total is unknown, or no bytes were
            // delivered.
            if ((SQL_NO_TOTAL == m_remainingSourceData) || m_dataRequest.IsDefault() || m_sourceSqlData->IsNull())
            {
                return;
            }
            TALVO_ASSERT(m_remainingSourceData >= 0);
            TALVO_ASSERT(m_remainingSourceData >= static_cast<talvo_int64>(m_sourceSqlData->GetLength()));
            // Changes the count from "available from the offset" to "left after this piece": 100
            // reported with 40 delivered leaves 60.
            m_remainingSourceData -= m_sourceSqlData->GetLength();
        }

        // SQL_NO_TOTAL differs from zero, so an unknown rest counts as more data.
        bool SourceHasMoreData() const { return 0 != m_remainingSourceData; }

        /// in_returned + in_remaining x in_factor, or SQL_NO_TOTAL when that does not fit.
        static talvo_int64 AddScaled(talvo_uint64 in_returned, talvo_uint64 in_remaining, talvo_uint64 in_factor)
        {
            // The limits are tested by division and subtraction before anything is multiplied, so
            // no step can wrap. 8 returned, 16 remaining and a factor of 2 give 40. The factor
            // must not be zero.
            constexpr talvo_uint64 LARGEST = static_cast<talvo_uint64>(std::numeric_limits<talvo_int64>::max());
            if ((in_remaining > LARGEST / in_factor) || (in_returned > LARGEST - in_remaining * in_factor))
            {
                return SQL_NO_TOTAL;
            }
            return static_cast<talvo_int64>(in_returned + in_remaining * in_factor);
        }

        /// Bytes of two hexadecimal digits in in_encoding: two code units.
        static talvo_uint64 HexBytesPerByte(EncodingType in_encoding)
        {
            // One-byte code units give 2 and two-byte units give 4.
            return 2 * static_cast<talvo_uint64>(ConversionBufferFill::UnitWidth(in_encoding));
        }

        DataRequest m_dataRequest;
        talvo_int64 m_remainingSourceData;
    };

    /// Hexadecimal text read as binary. Text before the requested part is still checked, so an
    /// invalid digit anywhere before it fails the request.
    class HexToBinaryDataSource : public MultiPartConvertingDataSource
    {
    public:
        // 32 MiB of source text. It has to be a multiple of the width of a digit pair, which the
        // constructor asserts, so that a full chunk ends between two pairs.
        static constexpr talvo_uint64 VALIDATION_CHUNK_SIZE = 33554432;

        HexToBinaryDataSource(DataSource& in_source, const unsigned long long& in_counter, const SqlTypeMetadata& in_sourceMetadata,
                              const SqlTypeMetadata& in_targetMetadata, SqlDataFactory& in_sqlDataFactory, SqlConverterFactory& in_factory,
                              IWarningListener& in_warningListener) :
            MultiPartConvertingDataSource(in_source, in_counter, in_sourceMetadata, in_targetMetadata, in_sqlDataFactory, in_factory, in_warningListener),
            m_hexBytesPerSourceByte(HexBytesPerByte(in_sourceMetadata.GetEncoding())),
            m_sourceBytesValidated(0)
        {
            TALVO_ASSERT(in_sourceMetadata.IsAnyCharacterType());
            TALVO_ASSERT(in_targetMetadata.IsBinaryType());
            TALVO_ASSERT(TDW_BUFFER_OWNED == in_targetMetadata.GetBufferOwnership());
            TALVO_ASSERT(0 == (VALIDATION_CHUNK_SIZE % m_hexBytesPerSourceByte));
        }

    protected:
        void SetSourceDataRequestFromTargetDataRequest(DataRequest& io_sourceRequest, DataRequest& in_targetRequest) override
        {
            // The progress belongs to one value. It is cleared here because the first fetch,
            // possibly made by the validation below, ends the new-value state.
            if (IsNewValue())
            {
                m_sourceBytesValidated = 0;
            }
            const talvo_int64 targetOffset = in_targetRequest.GetOffset();
            TALVO_ASSERT(targetOffset >= 0);
            TALVO_ASSERT(static_cast<talvo_uint64>(targetOffset) <= std::numeric_limits<talvo_uint64>::max() / m_hexBytesPerSourceByte);
            // Each target byte comes from two digits, so with two-byte code units target offset 10
            // starts at source offset 40. The assertion above keeps the product within 64 bits.
            const talvo_uint64 sourceOffset = static_cast<talvo_uint64>(targetOffset) * m_hexBytesPerSourceByte;
            const talvo_int64 targetMax = in_targetRequest.GetMaxSize();
            // A limit that cannot be scaled without overflow is treated like no limit and becomes
            // -1. Otherwise it grows with the pair width: 100 target bytes need 400 source bytes
            // when a pair takes 4.
            const talvo_int64 sourceMax =
                ((targetMax < 0) || (static_cast<talvo_uint64>(targetMax) > static_cast<talvo_uint64>(std::numeric_limits<talvo_int64>::max()) / m_hexBytesPerSourceByte))
                ? -1
                : targetMax * static_cast<talvo_int64>(m_hexBytesPerSourceByte);
            // Validation uses m_dataRequest for its own reads, and that is the object passed in
            // here as io_sourceRequest. The offset and size for the real piece must therefore be
            // set afterwards, or the chunk values would replace them.
            EnsureSourceValueValidatedUntil(sourceOffset, *in_targetRequest.GetSqlData());
            io_sourceRequest.SetOffset(talvo_number_cast<talvo_int64>(sourceOffset));
            io_sourceRequest.SetMaxSize(sourceMax);
        }

        talvo_int64 GetRemainingTargetData(talvo_uint64 in_bytesReturnedInCurrentCall, talvo_uint64 in_remainingSourceData) override
        {
            // The remaining text is divided first and then added with a factor of 1. With 8 bytes
            // returned, 32 source bytes left and 2 per pair, the result is 24. A leftover smaller
            // than a pair adds nothing.
            return AddScaled(in_bytesReturnedInCurrentCall, in_remainingSourceData / m_hexBytesPerSourceByte, 1);
        }

    private:
        // Converts the text up to in_point in chunks into io_target, which the final conversion
        // overwrites.
        void EnsureSourceValueValidatedUntil(talvo_uint64 in_point, SqlData& io_target)
        {
            // Text that an earlier request checked for the same value is not checked again, and an
            // offset at or below that point skips the loop.
            while (m_sourceBytesValidated < in_point)
            {
                // The last chunk stops at the requested point: 40000000 bytes are read as 33554432
                // and then 6445568.
                const talvo_uint64 toFetch = std::min(VALIDATION_CHUNK_SIZE, in_point - m_sourceBytesValidated);
                m_dataRequest.SetOffset(static_cast<talvo_int64>(m_sourceBytesValidated));
                m_dataRequest.SetMaxSize(static_cast<talvo_int64>(toFetch));
                FetchPiece();
                if (m_dataRequest.IsDefault() || m_sourceSqlData->IsNull())
                {
                    // Default or NULL is possible only at the start of a value. The loop just
                    // stops here, and the fetch made afterwards by RetrieveData decides the
                    // answer.
                    TALVO_ASSERT(0 == m_sourceBytesValidated);
                    return;
                }
                const talvo_uint64 fetched = m_sourceSqlData->GetLength();
                // An empty piece means the text ends before the requested point. Returning is
                // necessary because the position would not advance and the loop would not end.
                if (0 == fetched)
                {
                    TALVO_ASSERT(!SourceHasMoreData());
                    return;
                }
                TALVO_ASSERT(fetched <= toFetch);
                // Run for its checks: an invalid digit is raised as an error here, and the
                // converted bytes are not kept.
                ConvertInto(io_target);
                m_sourceBytesValidated += fetched;
            }
        }

        talvo_uint64 m_hexBytesPerSourceByte;
        // Counts from the start of the value and grows only in the validation loop. The piece
        // converted for the request itself is not added.
        talvo_uint64 m_sourceBytesValidated;
    };

    /// Binary read as hexadecimal text. Pieces hold whole digit pairs only.
    class BinaryToHexDataSource : public MultiPartConvertingDataSource
    {
    public:
        BinaryToHexDataSource(DataSource& in_source, const unsigned long long& in_counter, const SqlTypeMetadata& in_sourceMetadata,
                              const SqlTypeMetadata& in_targetMetadata, SqlDataFactory& in_sqlDataFactory, SqlConverterFactory& in_factory,
                              IWarningListener& in_warningListener) :
            MultiPartConvertingDataSource(in_source, in_counter, in_sourceMetadata, in_targetMetadata, in_sqlDataFactory, in_factory, in_warningListener),
            m_hexBytesPerSourceByte(HexBytesPerByte(in_targetMetadata.GetEncoding()))
        {
            TALVO_ASSERT(in_sourceMetadata.IsBinaryType());
            TALVO_ASSERT(in_targetMetadata.IsAnyCharacterType());
        }

    protected:
        void SetSourceDataRequestFromTargetDataRequest(DataRequest& io_sourceRequest, DataRequest& in_targetRequest) override
        {
            const talvo_int64 targetOffset = in_targetRequest.GetOffset();
            TALVO_ASSERT(targetOffset >= 0);
            // A piece has to start on a pair. With 4 bytes per pair, offset 40 maps to source byte
            // 10, while 42 would begin in the middle of a byte's digits.
            TALVO_ASSERT_MSG(0 == (static_cast<talvo_uint64>(targetOffset) % m_hexBytesPerSourceByte),
                             "Fetch offset (= %zd) not a multiple of the size of two hexits in the target encoding (= %zu bytes)!",
                             static_cast<ssize_t>(targetOffset), static_cast<size_t>(m_hexBytesPerSourceByte));
            io_sourceRequest.SetOffset(static_cast<talvo_int64>(static_cast<talvo_uint64>(targetOffset) / m_hexBytesPerSourceByte));
            const talvo_int64 targetMax = in_targetRequest.GetMaxSize();
            // Whole source bytes only: a piece never ends between the two digits of one byte.
            io_sourceRequest.SetMaxSize((targetMax < 0) ? -1 : static_cast<talvo_int64>(static_cast<talvo_uint64>(targetMax) / m_hexBytesPerSourceByte));
        }

        talvo_int64 GetRemainingTargetData(talvo_uint64 in_bytesReturnedInCurrentCall, talvo_uint64 in_remainingSourceData) override
        {
            TALVO_ASSERT(0 == (in_bytesReturnedInCurrentCall % m_hexBytesPerSourceByte));
            // Here the source is the shorter side, so its remaining bytes are multiplied: 8
            // returned and 16 left at 4 per pair give 72.
            return AddScaled(in_bytesReturnedInCurrentCall, in_remainingSourceData, m_hexBytesPerSourceByte);
        }

    private:
        talvo_uint64 m_hexBytesPerSourceByte;
    };

    /// Binary read as binary of another type, piece for piece.
    class BinaryToBinaryDataSource : public MultiPartConvertingDataSource
    {
    public:
        BinaryToBinaryDataSource(DataSource& in_source, const unsigned long long& in_counter, const SqlTypeMetadata& in_sourceMetadata,
                                 const SqlTypeMetadata& in_targetMetadata, SqlDataFactory& in_sqlDataFactory, SqlConverterFactory& in_factory,
                                 IWarningListener& in_warningListener) :
            MultiPartConvertingDataSource(in_source, in_counter, in_sourceMetadata, in_targetMetadata, in_sqlDataFactory, in_factory, in_warningListener)
        {
        }

    protected:
        void SetSourceDataRequestFromTargetDataRequest(DataRequest& io_sourceRequest, DataRequest& in_targetRequest) override
        {
            // Source and target bytes correspond one to one, so offset and limit, including a
            // negative one for no limit, are passed on unchanged.
            io_sourceRequest.SetOffset(in_targetRequest.GetOffset());
            io_sourceRequest.SetMaxSize(in_targetRequest.GetMaxSize());
        }

        talvo_int64 GetRemainingTargetData(talvo_uint64 in_bytesReturnedInCurrentCall, talvo_uint64 in_remainingSourceData) override
        {
            // The factor of 1 reduces this to a plain sum, but it still yields SQL_NO_TOTAL if the
            // sum does not fit.
            return AddScaled(in_bytesReturnedInCurrentCall, in_remainingSourceData, 1);
        }
    };

    /// Any other pair: the whole value is read once and converted for every request.
    class SingleShotConvertingDataSource : public SqlToSqlConverterDataSource
    {
    public:
        SingleShotConvertingDataSource(DataSource& in_source, const unsigned long long& in_counter, const SqlTypeMetadata& in_sourceMetadata,
                                       const SqlTypeMetadata& in_targetMetadata, SqlDataFactory& in_sqlDataFactory, SqlConverterFactory& in_factory,
                                       IWarningListener& in_warningListener) :
            SqlToSqlConverterDataSource(in_source, in_counter, in_sourceMetadata, in_targetMetadata, in_sqlDataFactory, in_factory, in_warningListener),
            m_limit(in_targetMetadata.IsAnyCharacterType() || in_targetMetadata.IsBinaryType()),
            m_sourceWasDefault(false)
        {
        }

        talvo_int64 RetrieveData(DataRequest& io_dataRequest) override
        {
            TALVO_ASSERT(io_dataRequest.GetSqlData());
            if (IsNewValue())
            {
                // The request lives only for this read, so its default mark is copied to a member
                // for later requests on the same value. The size of -1 asks for the value without
                // a limit.
                DataRequest whole(*m_sourceSqlData);
                whole.SetMaxSize(-1);
                m_sourceSqlData->SetNull(false);
                m_source.RetrieveData(whole);
                m_sourceWasDefault = whole.IsDefault();
                // Set after the read, so a source that throws is asked again by the next request.
                m_lastFetchCounter = m_counter;
            }
            if (m_sourceWasDefault)
            {
                io_dataRequest.SetIsDefault(true);
                return 0;
            }
            SqlData& data = *io_dataRequest.GetSqlData();
            // The source value is kept, but its converted form is not: each request converts into
            // the caller's own value and then cuts out the part asked for. A NULL source also goes
            // through the converter, and the result is tested below.
            ConvertInto(data);
            if (data.IsNull())
            {
                return 0;
            }
            const talvo_int64 length = data.GetLength();
            if (!m_limit)
            {
                return length;
            }
            const talvo_int64 offset = io_dataRequest.GetOffset();
            TALVO_ASSERT(offset >= 0);
            if (offset >= length)
            {
                // Nothing lies at or beyond the end: an empty piece.
                data.SetLength(0);
                return 0;
            }
            // For a converted length of 10, an offset of 4 and a maximum of 3, the piece is 3
            // bytes long, bytes 4 to 6 move to the front, and 6 is returned as the amount
            // available from the offset.
            talvo_int64 piece = length - offset;
            if (io_dataRequest.GetMaxSize() >= 0)
            {
                piece = std::min(piece, io_dataRequest.GetMaxSize());
            }
            if (0 != offset)
            {
                unsigned char* bytes = static_cast<unsigned char*>(data.GetBuffer());
                // The two ranges can overlap, which memmove allows and memcpy does not. The move
                // comes before the length is reduced, while the bytes behind the offset still
                // belong to the value.
                std::memmove(bytes, bytes + offset, static_cast<size_t>(piece));
            }
            if (piece != length)
            {
                data.SetLength(static_cast<talvo_uint32>(piece));
            }
            // Counts everything from the offset onward and not just this piece, so the caller can
            // tell that more follows.
            return length - offset;
        }

    private:
        bool m_limit;
        bool m_sourceWasDefault;
    };
}

    // Asks first whether the two types can share one representation, which avoids any conversion.
    // The returned object keeps references to the source and, for converting classes, to the
    // counter and mostly the listener, so these must outlive it.
    AutoPtr<DataSource> SqlConverterFactory::CreateConvertingDataSource(
        DataSource& in_source,
        const unsigned long long& in_counter,
        const SqlTypeMetadata& in_sourceMetadata,
        const SqlTypeMetadata& in_targetMetadata,
        SqlDataFactory& in_sqlDataFactory,
        IWarningListener& in_warningListener)
    {
        AutoPtr<SqlData> wrapper;
        // A non-null control means that a wrapper was created for the pair. The two belong
        // together: the data source reads through the wrapper and redirects it by means of the
        // control.
        SqlDataWrapperBase* control = in_sqlDataFactory.CreateWrapperForStandardEquivalentTypes(in_sourceMetadata, in_targetMetadata, wrapper);
        if (nullptr != control)
        {
            TALVO_ASSERT_MSG(!wrapper.IsNull(), "%s", "!in_toDeref.IsNull()");
            return AutoPtr<DataSource>(new PassthroughDataSource(in_source, std::move(wrapper), *control));
        }
        return CreateGenericConvertingDataSource(in_source, in_counter, in_sourceMetadata, in_targetMetadata, in_sqlDataFactory, in_warningListener);
    }

    // Chooses by the kind of both types. Text and binary get classes that work in pieces; any pair
    // that matches none of the tests, such as text to an integer, is read whole.
    AutoPtr<DataSource> SqlConverterFactory::CreateGenericConvertingDataSource(
        DataSource& in_source,
        const unsigned long long& in_counter,
        const SqlTypeMetadata& in_sourceMetadata,
        const SqlTypeMetadata& in_targetMetadata,
        SqlDataFactory& in_sqlDataFactory,
        IWarningListener& in_warningListener)
    {
        // Text to text needs no converter from the factory and reports no conversion warnings, so
        // neither the factory nor the listener is passed on.
        if (in_sourceMetadata.IsAnyCharacterType() && in_targetMetadata.IsAnyCharacterType())
        {
            return AutoPtr<DataSource>(new EncodingConvertingDataSource(in_source, in_counter, in_sourceMetadata, in_targetMetadata, in_sqlDataFactory));
        }
        const bool fromText = in_sourceMetadata.IsAnyCharacterType();
        const bool fromBinary = in_sourceMetadata.IsBinaryType();
        if (fromText && in_targetMetadata.IsBinaryType())
        {
            return AutoPtr<DataSource>(new HexToBinaryDataSource(
                in_source, in_counter, in_sourceMetadata, in_targetMetadata, in_sqlDataFactory, *this, in_warningListener));
        }
        if (fromBinary && in_targetMetadata.IsAnyCharacterType())
        {
            return AutoPtr<DataSource>(new BinaryToHexDataSource(
                in_source, in_counter, in_sourceMetadata, in_targetMetadata, in_sqlDataFactory, *this, in_warningListener));
        }
        if (fromBinary && in_targetMetadata.IsBinaryType())
        {
            return AutoPtr<DataSource>(new BinaryToBinaryDataSource(
                in_source, in_counter, in_sourceMetadata, in_targetMetadata, in_sqlDataFactory, *this, in_warningListener));
        }
        return AutoPtr<DataSource>(new SingleShotConvertingDataSource(
            in_source, in_counter, in_sourceMetadata, in_targetMetadata, in_sqlDataFactory, *this, in_warningListener));
    }
}
}
