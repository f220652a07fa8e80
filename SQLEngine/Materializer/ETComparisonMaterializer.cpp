/*
 * Builds the executor predicates for comparisons, IN and quantified comparisons. Each operand is
 * materialized, converted to the one type held in the predicate's metadata, and then handed to a
 * factory or predicate node that compares in that type. IN first tries to convert a literal list
 * once and pack it; failing that, it expands the candidates and chooses by the kind of its right
 * operand. Relations are built by a second materializer that borrows this one's context and gives
 * it back. The predicates are returned as plain pointers that the caller owns.
 */
#include "SQLEngine/Materializer/ETComparisonMaterializer.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/DSIResultTypes.h"
#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Boolean/AEInPredicate.h"
#include "SQLEngine/AETree/Boolean/AEQuantifiedComparison.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/AETree/Value/AELiteralList.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/Boolean/ETComparisonFactory.h"
#include "SQLEngine/ETree/Boolean/ETInVLPredicate.h"
#include "SQLEngine/ETree/Boolean/ETInValuesPredicate.h"
#include "SQLEngine/ETree/ETValueBuffers.h"
#include "SQLEngine/ETree/Relational/ETRelationalCache.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Value/ETCachedValueExpr.h"
#include "SQLEngine/ETree/Value/ETConvert.h"
#include "SQLEngine/Materializer/ETMaterializer.h"
#include "SQLEngine/Materializer/ETMaterializerUtils.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // The one value of a side; a row constructor is refused.
    AEValueExpr* SoleValue(AEValueList* in_list)
    {
        TALVO_ASSERT(in_list);
        // An empty list is refused with the same error, so the child read below exists.
        if (1 != in_list->GetChildCount())
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_ROW_CONSTRUCTOR_NOT_SUPPORTED)));
        }
        return in_list->GetChild(0)->GetAsValueExpr();
    }

    // A plain table under IN or a quantified comparison is read once per opening and its rows
    // kept, in the one column the predicate compares.
    void CacheTableRows(AENode* in_aeRelation, const AEBooleanExpr& in_node, ETMaterializer& in_materializer,
                        Support::AutoPtr<ETRelationalExpr>& io_relation)
    {
        // Any other relation, such as a subquery, is left in io_relation unchanged.
        if (AE_NT_RX_TABLE != in_aeRelation->GetNodeType())
        {
            return;
        }
        Support::AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns());
        // The column has the predicate's type, not the table's, so callers must add the conversion
        // to the relation before it is cached. The metadata is cloned because the algebra node
        // keeps its own.
        columns->AddColumn(Support::AutoPtr<DSI::IColumn>(
            new DSI::DSIResultSetColumn(in_node.GetMetadata()->Clone(), in_node.GetColumnMetadata()->Clone())));
        DSIExtExecutorContext* context = in_materializer.GetExecutorContext();
        const bool compress =
            0 != context->GetDataEngineContext()->GetProperty(DSI::DSI_CONN_SHOULD_COMPRESS)->GetUInt16Value();
        // The cache takes over the relation, and io_relation then holds the cache in its place.
        io_relation.Attach(new ETRelationalCache(std::move(io_relation), Support::AutoPtr<DSI::IColumns>(columns.Detach()),
                                                 *context, compress));
    }

    bool IsEmptyStringNull(ETMaterializer* in_materializer)
    {
        return in_materializer->GetExecutorContext()->GetDataEngineContext()->IsEmptyStringNull();
    }
}

ETComparisonMaterializer::ETComparisonMaterializer(ETMaterializer* in_materializer) : m_materializer(in_materializer)
{
    if (nullptr == in_materializer)
    {
        SE_THROW_INVALID_ARG();
    }
}

ETBooleanExpr* ETComparisonMaterializer::Materialize(AEComparison* in_node)
{
    TALVO_ASSERT(in_node);
    // Both sides are checked before either is materialized, so a row constructor is refused before
    // any executor node is built.
    AEValueExpr* aeLeft = SoleValue(in_node->GetLeftOperand());
    AEValueExpr* aeRight = SoleValue(in_node->GetRightOperand());
    Support::SharedPtr<ETValueExpr> left = m_materializer->MaterializeValueExpr(aeLeft);
    Support::SharedPtr<ETValueExpr> right = m_materializer->MaterializeValueExpr(aeRight);
    const Support::SqlTypeMetadata& metadata = *in_node->GetMetadata();
    Support::IWarningListener* warnings = m_materializer->GetExecutorContext()->GetWarningListener();
    // The conversion can put a new node in front of the operand by changing left or right in
    // place, so the factory must be given them after these calls.
    ETMaterializerUtils::AddConversionNode(aeLeft, metadata, left, warnings, false, m_materializer->GetConnection());
    ETMaterializerUtils::AddConversionNode(aeRight, metadata, right, warnings, false, m_materializer->GetConnection());
    return ETComparisonFactory::MakeNewComparison(in_node->GetComparisonOp(), metadata, *in_node->GetColumnMetadata(),
                                                  left, right, *m_materializer->GetFunctorFactory(),
                                                  IsEmptyStringNull(m_materializer))
        .Detach();
}

ETBooleanExpr* ETComparisonMaterializer::Materialize(AEInPredicate* in_node)
{
    TALVO_ASSERT(in_node);
    if (AE_NT_LITERALLIST == in_node->GetRightOperand()->GetNodeType())
    {
        // A null result is no error: it means the list cannot be packed, and the general path
        // below takes over.
        Support::AutoPtr<ETBooleanExpr> packed(MaterializeLiteralList(in_node));
        if (!packed.IsNull())
        {
            return packed.Detach();
        }
    }
    // Otherwise the executor compares with one node per candidate.
    in_node->ExpandCandidates();
    AEValueExpr* aeLeft = SoleValue(in_node->GetLeftOperand());
    const Support::SqlTypeMetadata& metadata = *in_node->GetMetadata();
    const DSI::DSIColumnMetadata& columnMetadata = *in_node->GetColumnMetadata();
    Support::IWarningListener* warnings = m_materializer->GetExecutorContext()->GetWarningListener();
    // Built on demand, because a value list without an equality functor passes the algebra node on
    // and needs no materialized left side here.
    auto materializeLeft = [&]() {
        Support::SharedPtr<ETValueExpr> left = m_materializer->MaterializeValueExpr(aeLeft);
        ETMaterializerUtils::AddConversionNode(aeLeft, metadata, left, warnings, false, m_materializer->GetConnection());
        return left;
    };
    // Read only after ExpandCandidates: the switch has no case for a literal list, which would end
    // in the invalid tree error.
    AENode* right = in_node->GetRightOperand();
    switch (right->GetNodeType())
    {
        case AE_NT_RX_SUBQUERY:
        case AE_NT_RX_TABLE:
        {
            Support::SharedPtr<ETValueExpr> left = materializeLeft();
            AERelationalExpr* aeRelation = right->GetAsRelationalExpr();
            Support::AutoPtr<ETRelationalExpr> relation(DoMaterialize(aeRelation));
            // Conversion comes before caching, so the kept rows are already in the type the
            // predicate compares and are not converted again when reread.
            ETMaterializerUtils::AddConversionNode(metadata, aeRelation, relation, warnings,
                                                   m_materializer->GetConnection());
            CacheTableRows(right, *in_node, *m_materializer, relation);
            return ETComparisonFactory::MakeNewInPredicate(metadata, columnMetadata, left, std::move(relation),
                                                           *m_materializer->GetFunctorFactory(),
                                                           IsEmptyStringNull(m_materializer))
                .Detach();
        }
        case AE_NT_VALUELIST:
        {
            Support::AutoPtr<DSIExtBinaryBooleanFunctor> functor =
                m_materializer->GetFunctorFactory()->CreateComparisonFunctor(SE_COMP_EQ, metadata, columnMetadata);
            // With no functor for this type, the list becomes a chain of comparisons joined by OR:
            // x IN (1, 2) is built as x = 1 OR x = 2.
            if (functor.IsNull())
            {
                return ETMaterializerUtils::ChainOrComparisons(m_materializer, right, aeLeft, metadata, columnMetadata);
            }
            Support::SharedPtr<ETValueExpr> left = materializeLeft();
            AEValueList* aeList = right->GetAsValueList();
            TALVO_ASSERT(aeList);
            TALVO_ASSERT(warnings);
            Support::AutoPtr<ETValueList> list(new ETValueList());
            const size_t count = aeList->GetChildCount();
            for (size_t i = 0; i < count; ++i)
            {
                AEValueExpr* aeValue = aeList->GetChild(i)->GetAsValueExpr();
                Support::SharedPtr<ETValueExpr> value = m_materializer->MaterializeValueExpr(aeValue);
                // Each candidate is converted to the predicate's type, since the single functor
                // compares all of them with the left side.
                ETMaterializerUtils::AddConversionNode(aeValue, metadata, value, warnings, false,
                                                       m_materializer->GetConnection());
                list->AppendNode(value);
            }
            return new ETInVLPredicate(metadata, left, std::move(list), functor.Detach());
        }
        default:
            AE_THROW_INVALID_AET();
    }
}

// Converts each literal now instead of once per row and keeps the results in one packed list. For
// x IN (3, 7, NULL) that needs a single equality node, fed with the candidates, in place of a node
// for each. Returns null when the list has to go the general way; nothing has been done to the
// tested value by then.
ETBooleanExpr* ETComparisonMaterializer::MaterializeLiteralList(AEInPredicate* in_node)
{
    const Support::SqlTypeMetadata& metadata = *in_node->GetMetadata();
    // Numbers and texts convert the same way whenever they are converted; a date or time made of
    // a text may read the clock.
    const bool isPackedType = metadata.IsIntegerType() || metadata.IsExactNumericType() ||
                              metadata.IsApproximateNumericType() ||
                              (metadata.IsAnyCharacterType() && !metadata.IsLOBType());
    // Character LOBs are turned away here as well, along with dates, times and whatever else the
    // test above does not name.
    if (!isPackedType)
    {
        return nullptr;
    }
    const AELiteralList& list = *static_cast<AELiteralList*>(in_node->GetRightOperand());
    DSIExtExecutorContext* context = m_materializer->GetExecutorContext();
    Support::IWarningListener* warnings = context->GetWarningListener();
    TALVO_ASSERT(warnings);
    // A candidate whose conversion posts a diagnostic or fails keeps its node, which posts or
    // fails as each row reads it: then every candidate does.
    ETConvert::DiagnosticCache diagnostics(*warnings);
    // Caching starts before the first conversion, so that whatever a candidate posts is held in
    // diagnostics for the check after it.
    diagnostics.StartCaching();
    Support::DataRequest request(metadata, true);
    // Without a size limit a long text arrives whole; a partial value would compare wrongly.
    request.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
    ETPackedValues values;
    for (size_t i = 0; i < list.GetCount(); ++i)
    {
        if (list.IsNull(i))
        {
            // A NULL is noted rather than dropped, because it affects the answer: 5 IN (3, NULL)
            // is unknown, not false.
            values.AppendNull();
            continue;
        }
        try
        {
            // The algebra node lives for this pass only. It is declared before value, so the
            // executor node built from it is destroyed first.
            Support::AutoPtr<AEValueExpr> aeValue = list.MakeValue(i);
            Support::SharedPtr<ETValueExpr> value = m_materializer->MaterializeValueExpr(aeValue.Get());
            // The listener is the cache, not the statement's own, so a diagnostic posted by this
            // trial conversion can be detected.
            ETMaterializerUtils::AddConversionNode(aeValue.Get(), metadata, value, &diagnostics, false,
                                                   m_materializer->GetConnection());
            value->Open();
            // One request serves every candidate, so what the previous one left in the buffer is
            // cleared before the next read.
            ClearValueBuffer(request.GetSqlData());
            value->RetrieveData(request);
            value->Close();
        }
        catch (const Support::ErrorException&)
        {
            // The error is swallowed on purpose: the candidate's own node will raise it when a row
            // reads it. Values packed so far are discarded with the local list.
            return nullptr;
        }
        if (diagnostics.HasDiagnostics())
        {
            return nullptr;
        }
        // A literal that is not NULL itself can still convert to NULL, and then counts as one.
        if (request.GetSqlData()->IsNull())
        {
            values.AppendNull();
        }
        else
        {
            values.Append(*request.GetSqlData());
        }
    }
    // Only NULLs: the tested value is still read, by the candidates' own nodes.
    if (0 == values.GetCount())
    {
        return nullptr;
    }
    values.ShrinkToFit();
    // The tested value is materialized only once the list is known to pack. Its conversion runs
    // for each row, so it reports to the statement's listener rather than to the cache used above.
    AEValueExpr* aeLeft = SoleValue(in_node->GetLeftOperand());
    Support::SharedPtr<ETValueExpr> left = m_materializer->MaterializeValueExpr(aeLeft);
    ETMaterializerUtils::AddConversionNode(aeLeft, metadata, left, warnings, false, m_materializer->GetConnection());
    Support::SharedPtr<ETCachedValueExpr> cache(new ETCachedValueExpr(std::move(left)));
    // The read node is given a reference to the cache, not a share in it, so the cache itself must
    // also go to the predicate that holds the equality.
    const Support::SharedPtr<ETValueExpr> read(new ETCachedValueRead(*cache));
    Support::SharedPtr<ETPackedValueRead> candidate(new ETPackedValueRead(std::move(values)));
    Support::AutoPtr<ETBooleanExpr> equality = ETComparisonFactory::MakeNewComparison(
        SE_COMP_EQ, metadata, *in_node->GetColumnMetadata(), read, candidate, *m_materializer->GetFunctorFactory(),
        IsEmptyStringNull(m_materializer));
    // The equality and the predicate share the same candidate node, which is how the predicate can
    // present one packed value after another to a single comparison. The equality has to be built
    // before these pointers are moved away.
    return new ETInValuesPredicate(std::move(cache), std::move(candidate), std::move(equality));
}

ETBooleanExpr* ETComparisonMaterializer::Materialize(AEQuantifiedComparison* in_node)
{
    TALVO_ASSERT(in_node);
    AEValueExpr* aeLeft = SoleValue(in_node->GetLeftOperand());
    Support::SharedPtr<ETValueExpr> left = m_materializer->MaterializeValueExpr(aeLeft);
    AERelationalExpr* aeRelation = in_node->GetRightOperand();
    // The left value is materialized first, while m_materializer still has its context; the call
    // returns with the context restored for the steps below.
    Support::AutoPtr<ETRelationalExpr> relation(DoMaterialize(aeRelation));
    const Support::SqlTypeMetadata& metadata = *in_node->GetMetadata();
    Support::IWarningListener* warnings = m_materializer->GetExecutorContext()->GetWarningListener();
    ETMaterializerUtils::AddConversionNode(aeLeft, metadata, left, warnings, false, m_materializer->GetConnection());
    // As for IN, the relation is converted before it is cached, because the cache's column is
    // declared in the predicate's type.
    ETMaterializerUtils::AddConversionNode(metadata, aeRelation, relation, warnings, m_materializer->GetConnection());
    CacheTableRows(aeRelation, *in_node, *m_materializer, relation);
    return ETComparisonFactory::MakeNewQuantifiedComparison(in_node->GetQuantifierType(), in_node->GetComparisonOp(),
                                                            metadata, *in_node->GetColumnMetadata(), left,
                                                            std::move(relation), IsEmptyStringNull(m_materializer))
        .Detach();
}

// Materializes a relation operand with a separate materializer, so that m_materializer is not
// itself used for the nested relation. The context moves to the borrower for the duration of the
// call and then back.
ETRelationalExpr* ETComparisonMaterializer::DoMaterialize(AERelationalExpr* in_node)
{
    TALVO_ASSERT(in_node);
    Support::AutoPtr<ETMaterializer> borrower = m_materializer->GetExecutorContext()->CreateMaterializer();
    borrower->TakeMaterializerContext(m_materializer);
    // On failure the borrowed context goes with the borrower: the statement fails as a whole.
    Support::AutoPtr<ETRelationalExpr> relation(borrower->MaterializeRelationalExpr(in_node, nullptr));
    // Must follow the nested build and precede any further use of m_materializer, since the
    // context belongs to the borrower until here and the borrower is destroyed on return.
    m_materializer->TakeMaterializerContext(borrower.Get());
    return relation.Detach();
}
}
}
