/*
 * Walks a table value list and builds each child as a row value list in the same query scope. The
 * rows are gathered in source order and handed, with the target columns, to one AEInsertionTable.
 */
#include "SQLEngine/AEBuilder/Relational/AEInsertionTableBuilder.h"

#include "SQLEngine/AEBuilder/Value/AERowValueListBuilder.h"
#include "SQLEngine/AETree/Relational/AEInsertionTable.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Parser/PSParseNodes.h"

#include "DSI/Client/IColumns.h"
#include "Support/PlatformAbstraction/AutoVector.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;

AEInsertionTableBuilder::AEInsertionTableBuilder(SharedPtr<AEQueryScope> in_scope,
                                                 AutoPtr<DSI::IColumns> in_targetColumns) :
    AEBuilderBaseT(std::move(in_scope)), m_targetColumns(std::move(in_targetColumns))
{
    if (m_queryScope.IsNull() || m_targetColumns.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

void AEInsertionTableBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT((nullptr != in_node) && (PS_NT_TABLE_VALUE_LIST == in_node->GetNonTerminalType()));
    Support::AutoVector<AEValueList> rows;
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        AERowValueListBuilder builder(m_queryScope);
        // Detach gives the row up to the vector, which owns it from here on.
        rows.push_back(builder.Build(in_node->GetChild(i)).Detach());
    }
    // The target columns move out of the member, so one builder instance serves a single build.
    m_nodePtr.Attach(new AEInsertionTable(std::move(m_targetColumns), rows));
}
