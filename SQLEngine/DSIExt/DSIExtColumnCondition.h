#pragma once
// Conditions on the index column that follows a seek's key segments: not NULL, a range, a set
// of values or a text prefix. Key values are held in key buffers.

#include "SQLEngine/DSIExt/DSIExtKeyBuffer.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    enum DSIExtColumnConditionType : talvo_int32
    {
        DSIEXT_CONDITION_NOT_NULL = 1,
        DSIEXT_CONDITION_RANGE = 2,
        DSIEXT_CONDITION_IN_SET = 4,
        DSIEXT_CONDITION_PREFIX = 8
    };

    enum DSIExtRangeEndpointType : talvo_int32
    {
        /// The bound belongs to the range (>=, <=).
        DSIEXT_ENDPOINT_INCLUSIVE = 0,
        /// > and <.
        DSIEXT_ENDPOINT_EXCLUSIVE = 1,
        /// No bound on that side.
        DSIEXT_ENDPOINT_NONE = 2
    };

    class DSIExtColumnInSetCondition;
    class DSIExtColumnPrefixCondition;
    class DSIExtColumnRangeCondition;

    class DSIExtColumnCondition
    {
    public:
        virtual ~DSIExtColumnCondition() = default;

        /// Each pair answers for its own kind; the others raise the invalid-operation error.
        virtual const DSIExtColumnInSetCondition* GetAsColumnInSet() const;
        virtual DSIExtColumnInSetCondition* GetAsColumnInSet();
        virtual const DSIExtColumnPrefixCondition* GetAsColumnPrefix() const;
        virtual DSIExtColumnPrefixCondition* GetAsColumnPrefix();
        virtual const DSIExtColumnRangeCondition* GetAsColumnRange() const;
        virtual DSIExtColumnRangeCondition* GetAsColumnRange();

        /// A copy owned by the caller, holding its own copies of the key values.
        virtual Support::AutoPtr<DSIExtColumnCondition> Clone() const = 0;

        DSIExtColumnConditionType GetConditionType() const { return m_conditionType; }

    protected:
        /// The value 64 is refused.
        explicit DSIExtColumnCondition(DSIExtColumnConditionType in_type);

        DSIExtColumnCondition(const DSIExtColumnCondition&) = default;
        DSIExtColumnCondition& operator=(const DSIExtColumnCondition&) = delete;

    private:
        DSIExtColumnConditionType m_conditionType;
    };

    /// A condition without data; the engine uses it for "is not NULL".
    class DSIExtSimpleColumnCondition : public DSIExtColumnCondition
    {
    public:
        explicit DSIExtSimpleColumnCondition(DSIExtColumnConditionType in_type) : DSIExtColumnCondition(in_type) {}

        Support::AutoPtr<DSIExtColumnCondition> Clone() const override;
    };

    class DSIExtColumnInSetCondition : public DSIExtColumnCondition
    {
    public:
        /// Starts with no values; in_metadata (not owned) is the column's type.
        explicit DSIExtColumnInSetCondition(const Support::SqlTypeMetadata& in_metadata);

        const DSIExtColumnInSetCondition* GetAsColumnInSet() const override { return this; }
        DSIExtColumnInSetCondition* GetAsColumnInSet() override { return this; }

        Support::AutoPtr<DSIExtColumnCondition> Clone() const override;

        /// Replaces the values, in the order given; in_copy asks for owned copies. No values, or
        /// a NULL one, raises the invalid-argument error (the values before it stay set).
        void SetKeyData(const std::vector<DSIExtKeySegment>& in_values, bool in_copy);

        /// One segment per value, pointing into the condition's buffers.
        const std::vector<DSIExtKeySegment>& GetKeyData() const { return m_keyData; }

    private:
        const Support::SqlTypeMetadata& m_metadata;
        std::vector<Support::AutoPtr<DSIExtKeyBuffer>> m_keyBuffers;
        std::vector<DSIExtKeySegment> m_keyData;
    };

    class DSIExtColumnPrefixCondition : public DSIExtColumnCondition
    {
    public:
        /// An empty or NULL prefix raises the invalid-argument error.
        explicit DSIExtColumnPrefixCondition(const Support::talvo_wstring& in_prefix);

        const DSIExtColumnPrefixCondition* GetAsColumnPrefix() const override { return this; }
        DSIExtColumnPrefixCondition* GetAsColumnPrefix() override { return this; }

        Support::AutoPtr<DSIExtColumnCondition> Clone() const override;

        const Support::talvo_wstring& GetPrefix() const { return m_prefix; }

    private:
        Support::talvo_wstring m_prefix;
    };

    /// At least one side is bounded. A side bounded at construction has a value buffer, NULL
    /// until its first value.
    class DSIExtColumnRangeCondition : public DSIExtColumnCondition
    {
    public:
        DSIExtColumnRangeCondition(const Support::SqlTypeMetadata& in_metadata, DSIExtRangeEndpointType in_minimumType,
                                   DSIExtRangeEndpointType in_maximumType);

        /// Clones the buffer of every bounded side.
        DSIExtColumnRangeCondition(const DSIExtColumnRangeCondition& in_other);

        const DSIExtColumnRangeCondition* GetAsColumnRange() const override { return this; }
        DSIExtColumnRangeCondition* GetAsColumnRange() override { return this; }

        Support::AutoPtr<DSIExtColumnCondition> Clone() const override;

        /// Changes the side's type only: no buffer is created or dropped. Leaving both sides
        /// unbounded raises the invalid-argument error.
        void SetMinimumType(DSIExtRangeEndpointType in_type);
        void SetMaximumType(DSIExtRangeEndpointType in_type);

        DSIExtRangeEndpointType GetMinimumType() const { return m_minimumType; }
        DSIExtRangeEndpointType GetMaximumType() const { return m_maximumType; }

        /// Sets a bounded side's value; in_copy asks for an owned copy. An unbounded side
        /// raises the invalid-operation error.
        void SetMinimumSegment(const DSIExtKeySegment& in_value, bool in_copy);
        void SetMaximumSegment(const DSIExtKeySegment& in_value, bool in_copy);

        /// The side's value buffer; null for a side unbounded at construction.
        const DSIExtKeyBuffer* GetMinimumValue() const { return m_minimumValue.Get(); }
        const DSIExtKeyBuffer* GetMaximumValue() const { return m_maximumValue.Get(); }

    private:
        void SetEndpoint(Support::AutoPtr<DSIExtKeyBuffer>& io_buffer, const DSIExtKeySegment& in_value, bool in_copy);

        const Support::SqlTypeMetadata& m_metadata;
        DSIExtRangeEndpointType m_minimumType;
        DSIExtRangeEndpointType m_maximumType;
        Support::AutoPtr<DSIExtKeyBuffer> m_minimumValue;
        Support::AutoPtr<DSIExtKeyBuffer> m_maximumValue;
    };
}
}
