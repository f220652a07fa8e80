/*
 * Collects owned statements and lends them out by zero-based index.
 */
#include "SQLEngine/AETree/Statement/AEStatements.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
void AEStatements::AddStatement(Support::AutoPtr<AEStatement> in_statement)
{
    // Stored before detaching, so a throwing push_back leaves in_statement as the owner.
    m_statements.push_back(in_statement.Get());
    in_statement.Detach();
}

AEStatement* AEStatements::GetStatement(size_t in_index)
{
    if (in_index >= m_statements.size())
    {
        SE_THROW_INVALID_ARG();
    }
    return m_statements[in_index];
}
}
}
