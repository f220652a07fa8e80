// Picks the result factory by statement kind, and whether an array's counts and result sets
// are coalesced.
#include "SQLEngine/Materializer/ETResultFactoryChooser.h"

#include "DSI/Core/DSIConnPropertyKey.h"
#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/Statement/AEModifiedRows.h"
#include "SQLEngine/AETree/Statement/AEProcedureCall.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/AETree/Statement/AERowCountStatement.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/Materializer/ETModifiedRowsResultFactory.h"
#include "SQLEngine/Materializer/ETProcedureResultFactory.h"
#include "SQLEngine/Materializer/ETResultSetFactory.h"
#include "SQLEngine/Materializer/ETRowCountResultFactory.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/AttributeData.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
// ODBC's SQL_PARC_NO_BATCH and SQL_PAS_NO_BATCH: one count, or one result set, for a whole array.
constexpr talvo_uint32 NO_BATCH = 2;

// The environment's data-access API kind for which the array settings are never read.
constexpr talvo_int32 API_WITHOUT_ARRAY_SETTINGS = 1;

// Whether the connection property holds the no-batch value. A property that is not set counts as
// false, so the null test must come before the read: 2 gives true, while 1 or no value gives
// false.
bool HoldsNoBatch(DSIExtDataEngineContext& io_context, DSI::DSIConnPropertyKey in_key)
{
    const Support::AttributeData* value = io_context.GetProperty(in_key);
    return (nullptr != value) && (NO_BATCH == value->GetUInt32Value());
}

// Carries the choice out of the double dispatch: the statement calls back the Visit method of its
// kind, which leaves a factory in m_factory for TakeFactory. The three kinds with a factory of
// their own are overridden, the refused kinds throw, and the rest end in DefaultVisit. Both
// coalescing flags go unchanged to whichever factory is built.
class ETResultFactoryHelper : public AENodeVisitor
{
public:
    ETResultFactoryHelper(DSIExtExecutorContext& in_context, bool in_rowCountsCoalesced,
                          bool in_resultSetsCoalesced)
        : m_context(in_context),
          m_rowCountsCoalesced(in_rowCountsCoalesced),
          m_resultSetsCoalesced(in_resultSetsCoalesced)
    {
    }

    void VisitQuery(AEQuery* in_node) override
    {
        TALVO_ASSERT(in_node);
        m_factory.Attach(new ETResultSetFactory(*in_node, m_context, m_rowCountsCoalesced, m_resultSetsCoalesced));
    }

    void VisitModifiedRows(AEModifiedRows* in_node) override
    {
        TALVO_ASSERT(in_node);
        m_factory.Attach(
            new ETModifiedRowsResultFactory(*in_node, m_context, m_rowCountsCoalesced, m_resultSetsCoalesced));
    }

    void VisitProcedureCall(AEProcedureCall* in_node) override
    {
        TALVO_ASSERT(in_node);
        m_factory.Attach(
            new ETProcedureResultFactory(*in_node, m_context, m_rowCountsCoalesced, m_resultSetsCoalesced));
    }

    // These kinds need explicit overrides: left to DefaultVisit, they would be treated as
    // statements that report a row count.
    void VisitAlterTable(AEAlterTable* in_node) override { RefuseKind(in_node, "VisitAlterTable"); }
    void VisitCreateView(AECreateView* in_node) override { RefuseKind(in_node, "VisitCreateView"); }
    void VisitDropView(AEDropView* in_node) override { RefuseKind(in_node, "VisitDropView"); }
    void VisitGrant(AEGrant* in_node) override { RefuseKind(in_node, "VisitGrant"); }
    void VisitRevoke(AERevoke* in_node) override { RefuseKind(in_node, "VisitRevoke"); }
    void VisitSetCatalog(AESetCatalog* in_node) override { RefuseKind(in_node, "VisitSetCatalog"); }
    void VisitSetSchema(AESetSchema* in_node) override { RefuseKind(in_node, "VisitSetSchema"); }

    // CREATE and DROP TABLE, INSERT, searched UPDATE and DELETE and every other statement that
    // reports a row count.
    void DefaultVisit(AENode* in_node) override
    {
        TALVO_ASSERT(in_node);
        // DefaultVisit receives a plain node, so the row count statement is recovered in two
        // steps. The result is dereferenced at once, hence only kinds that convert may be left to
        // this method; a new kind that does not needs its own override.
        AERowCountStatement* statement = in_node->GetAsStatement()->GetAsRowCountStatement();
        m_factory.Attach(
            new ETRowCountResultFactory(*statement, m_context, m_rowCountsCoalesced, m_resultSetsCoalesced));
    }

    // Ownership passes to the caller. The std::move is required, since a member, unlike a local
    // variable, is not moved implicitly on return.
    Support::AutoPtr<ETResultFactory> TakeFactory() { return std::move(m_factory); }

private:
    // A template rather than an AENode parameter, because converting to the base class would need
    // the complete type of each refused node, and the pointer is only tested for null.
    template <typename T>
    static void RefuseKind(T* in_node, const char* in_operation)
    {
        TALVO_ASSERT(in_node);
        SE_THROW_INVALID_OPR(in_operation);
    }

    DSIExtExecutorContext& m_context;
    bool m_rowCountsCoalesced;
    bool m_resultSetsCoalesced;
    Support::AutoPtr<ETResultFactory> m_factory;
};
}  // namespace

Support::AutoPtr<ETResultFactory> ETResultFactoryChooser::Create(AEStatement& in_statement,
                                                                 DSIExtExecutorContext& in_context)
{
    // The context must already have its data engine context, which is dereferenced here without a
    // check.
    DSIExtDataEngineContext& dataEngineContext = *in_context.GetDataEngineContext();
    bool rowCountsCoalesced = false;
    bool resultSetsCoalesced = false;
    // For the API kind without array settings both flags stay false and neither property is read.
    if (API_WITHOUT_ARRAY_SETTINGS != dataEngineContext.GetDataAccessApi())
    {
        // The two settings are independent: with 2 for row counts and 1 for selects, counts are
        // coalesced while each parameter set keeps its own result set.
        rowCountsCoalesced = HoldsNoBatch(dataEngineContext, DSI::DSI_CONN_PARAM_ARRAY_ROW_COUNTS);
        resultSetsCoalesced = HoldsNoBatch(dataEngineContext, DSI::DSI_CONN_PARAM_ARRAY_SELECTS);
    }
    ETResultFactoryHelper helper(in_context, rowCountsCoalesced, resultSetsCoalesced);
    // The refusal of an unsupported kind is thrown from inside this call and leaves Create as it
    // is.
    in_statement.AcceptVisitor(helper);
    Support::AutoPtr<ETResultFactory> factory = helper.TakeFactory();
    // Catches a visit that returned without building a factory, so the caller does not receive a
    // null one.
    if (factory.IsNull())
    {
        SE_THROW_LOGIC_ERROR();
    }
    return factory;
}
}  // namespace SQLEngine
}  // namespace Talvo
