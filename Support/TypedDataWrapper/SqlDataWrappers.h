#pragma once
// Pass-through values: a value of one SQL type written straight into a data buffer of a
// storage-equivalent type, without a conversion.

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <cstring>
#include <type_traits>
#include <utility>

namespace Talvo
{
namespace Support
{
    /// The pass-through protocol: SetWrappedSqlData(target), the producer writes a value into the
    /// wrapper (an SqlData of the source type), then Finalize() moves it into the target.
    class SqlDataWrapperBase
    {
    public:
        virtual ~SqlDataWrapperBase() = default;

        /// Names the value to fill (not owned) until Finalize.
        virtual void SetWrappedSqlData(SqlData& io_target) = 0;

        /// Hands the value and its null flag to the target and forgets the target.
        virtual void Finalize() = 0;
    };

    /// A wrapper holding an own value of type OwnT that ends up in a target of type TargetT.
    template <typename TargetT, typename OwnT>
    class WrapperSqlData;

    /// Fixed-size values: the own value is copied into the target on Finalize.
    template <typename TargetValue, typename OwnValue>
    class WrapperSqlData<SqlFixedLengthType<TargetValue>, SqlFixedLengthType<OwnValue>> :
        public SqlFixedLengthType<OwnValue>,
        public SqlDataWrapperBase
    {
        static_assert(sizeof(TargetValue) == sizeof(OwnValue), "pass-through needs equal storage");

    public:
        explicit WrapperSqlData(const SqlTypeMetadata& in_sourceMetadata) :
            SqlFixedLengthType<OwnValue>(in_sourceMetadata),
            m_wrapped(nullptr)
        {
        }

        void SetWrappedSqlData(SqlData& io_target) override
        {
            m_wrapped = dynamic_cast<SqlFixedLengthType<TargetValue>*>(&io_target);
            TALVO_ASSERT(m_wrapped);
        }

        void Finalize() override
        {
            TALVO_FATAL_ASSERT(this->m_wrapped);
            if (!this->IsNull())
            {
                if constexpr (std::is_same<TargetValue, OwnValue>::value)
                {
                    m_wrapped->GetValue() = this->GetValue();
                }
                else
                {
                    std::memcpy(m_wrapped->GetBuffer(), this->GetBuffer(), sizeof(OwnValue));
                }
            }
            m_wrapped->SetNull(this->IsNull());
            m_wrapped = nullptr;
        }

    private:
        SqlFixedLengthType<TargetValue>* m_wrapped;
    };

    /// Character or binary bytes: the producer writes straight into the target's buffer.
    template <>
    class WrapperSqlData<SqlVarLengthOwnedType, SqlVarLengthOwnedType> :
        public SqlVarLengthOwnedType,
        public SqlDataWrapperBase
    {
    public:
        explicit WrapperSqlData(const SqlTypeMetadata& in_sourceMetadata) :
            SqlVarLengthOwnedType(in_sourceMetadata),
            m_wrapped(nullptr)
        {
        }

        void SetWrappedSqlData(SqlData& io_target) override
        {
            m_wrapped = dynamic_cast<SqlVarLengthOwnedType*>(&io_target);
            TALVO_ASSERT(m_wrapped);
            OverrideDataBuffer(m_wrapped->GetOwnedBuffer());
        }

        void Finalize() override
        {
            TALVO_FATAL_ASSERT(this->m_wrapped);
            StopOverridingDataBuffer();
            m_wrapped->SetNull(IsNull());
            m_wrapped = nullptr;
        }

        void SetLength(talvo_uint32 in_length) override
        {
            SqlVarLengthOwnedType& target = GetWrappedObject();
            target.SetLength(in_length);
            Follow(target);
        }

        void SetBuffer(AutoArrayPtr<unsigned char> in_buffer, talvo_uint32 in_length) override
        {
            SqlVarLengthOwnedType& target = GetWrappedObject();
            target.SetBuffer(std::move(in_buffer), in_length);
            Follow(target);
        }

        AutoArrayPtr<unsigned char> TakeBuffer() override
        {
            SqlVarLengthOwnedType& target = GetWrappedObject();
            AutoArrayPtr<unsigned char> buffer = target.TakeBuffer();
            Follow(target);
            return buffer;
        }

    private:
        SqlVarLengthOwnedType& GetWrappedObject()
        {
            TALVO_ASSERT(m_wrapped);
            return *m_wrapped;
        }

        // The target may have replaced the bytes both of us work on.
        void Follow(SqlVarLengthOwnedType& in_target)
        {
            UpdateBufferInUse();
            StoreLength(in_target.GetLength());
        }

        SqlVarLengthOwnedType* m_wrapped;
    };
}
}
