#pragma once
// The outcome of each parameter set of one execution, kept in the application's
// SQL_ATTR_PARAM_STATUS_PTR array (or one of our own), and the count of processed sets.

#include "DSI/Core/IParameterSetStatusSet.h"
#include "Support/PlatformAbstraction/AutoArrayPtr.h"

namespace Talvo
{
namespace DSI
{
    class IQueryExecutor;
    class ODBCSemantics;
}
namespace ODBC
{
    class AppDescriptor;
    class Descriptor;
    class ParameterSets;
    class Statement;

    /// Entries are indexed by application row; the data store names sets by their 1-based
    /// data-store number. Not thread-safe: used by the executing thread under the statement lock.
    class ParameterSetStatusSet : public DSI::IParameterSetStatusSet
    {
    public:
        /// Uses the statement's IPD status array and APD operation array and the driver's
        /// semantics object.
        ParameterSetStatusSet(Statement& in_statement, DSI::IQueryExecutor& in_executor, const ParameterSets& in_paramSets);

        ParameterSetStatusSet(Descriptor& in_ipd, const AppDescriptor& in_apd, DSI::IQueryExecutor& in_executor,
                              const ParameterSets& in_paramSets, DSI::ODBCSemantics& in_semantics);

        /// in_statusIndex must lie in 1 to GetStatusSetCount(); else an internal error.
        DSI::DSIParamSetStatus GetStatus(talvo_uint64 in_statusIndex) override;

        /// in_statusIndex must lie in 1 to GetStatusSetCount(); else an internal error and no
        /// entry is written. A status outside the enumeration is "InvalidExecStatusCode".
        void SetStatus(talvo_uint64 in_statusIndex, DSI::DSIParamSetStatus in_status) override;

        talvo_uint64 GetStatusSetCount() override;

        bool IsEmpty() override;

        /// The value for SQL_ATTR_PARAMS_PROCESSED_PTR.
        talvo_uint64 GetParamsProcessed() const;

        bool AnySucceeded() const { return 0 != m_numSuccessfulSets; }

        /// At least one set ended in error.
        bool AnyFailed() const;

        /// Re-reads the application's status array (its entries are kept); without one the
        /// internal array is used.
        void UpdateStatusArrayPtr(Descriptor& in_ipd);

    private:
        void UseInternalArray();

        talvo_uint64 ApplicationRowOf(talvo_uint64 in_statusIndex) const;

        Support::AutoArrayPtr<talvo_uint16> m_internalArray;
        talvo_uint16* m_statusArray;
        const ParameterSets& m_paramSets;
        talvo_uint64 m_highestSetSet;
        talvo_uint64 m_numSuccessfulSets;
        talvo_uint64 m_numUnusedSets;
    };
}
}
