#pragma once
// A row filter of a catalog result: passes or rejects the current value of one output column.

#include "DSI/Client/DSIOutputMetadataColumnTag.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace Support
{
    class ILogger;
    class SqlData;
}

namespace DSI
{
    class DSIMetadataRestrictionGenerator;

    /// The row source writes the current value of column GetTag() into GetSqlData(); Filter then
    /// tells whether the row passes. Immutable after construction apart from that data buffer.
    class DSIMetadataFilter
    {
    public:
        virtual ~DSIMetadataFilter();

        /// A new, independent filter equal to this one. The root has no state to copy and throws
        /// InvalidOperationException; every concrete filter overrides it.
        virtual Support::AutoPtr<DSIMetadataFilter> Clone() const;

        /// Whether the value now in the data buffer passes.
        virtual bool Filter() const = 0;

        /// The buffer the row source writes the current value of the column into.
        virtual Support::SqlData* GetSqlData() const = 0;

        /// Writes one TRACE line describing the filter value; never throws.
        virtual void LogFilter(Support::ILogger* in_log) const = 0;

        /// Calls the generator's Visit overload for this filter's class.
        virtual void Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator) const = 0;

        DSIOutputMetadataColumnTag GetTag() const { return m_tag; }

    protected:
        explicit DSIMetadataFilter(DSIOutputMetadataColumnTag in_tag);

        /// Whether a TRACE line would be written: the log's level is above DEBUG or the debug
        /// trace level is at least 4. Asserts a non-null log ("in_log").
        static bool IsTraceOn(Support::ILogger* in_log);

        /// Inside a catch handler of LogFilter: logs the exception being handled, and traces
        /// "Exception thrown during %s" with in_guardName when that fails too.
        static void LogSwallowedException(Support::ILogger* in_log, const char* in_className, const char* in_guardName);

        DSIOutputMetadataColumnTag m_tag;

    private:
        DSIMetadataFilter(const DSIMetadataFilter&) = delete;
        DSIMetadataFilter& operator=(const DSIMetadataFilter&) = delete;
    };
}
}
