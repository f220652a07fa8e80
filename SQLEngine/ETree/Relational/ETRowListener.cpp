/*
 * Passes each new-row notice on to one projection list, which is borrowed and must outlive the
 * listener.
 */
#include "SQLEngine/ETree/Relational/ETRowListener.h"

#include "SQLEngine/ETree/Value/ETValueList.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
ETDuplicatedRowListener::ETDuplicatedRowListener(ETValueList* in_aggrProjList) : m_aggrProjList(in_aggrProjList)
{
    TALVO_ASSERT(in_aggrProjList);
}

void ETDuplicatedRowListener::OnNewRow()
{
    m_aggrProjList->UpdateItems();
}
}
}
