#pragma once
// The statements built from one SQL text, owned, in order of addition.

#include "SQLEngine/AETree/Statement/AEStatement.h"

#include <cstddef>

namespace Talvo
{
namespace SQLEngine
{
    class AEStatements
    {
    public:
        AEStatements() {}

        /// Takes the statement over; callers pass a built one.
        void AddStatement(Support::AutoPtr<AEStatement> in_statement);

        /// Still owned by the list; an index at or past the count throws
        /// SEInvalidArgumentException.
        AEStatement* GetStatement(size_t in_index);

        size_t GetCount() const { return m_statements.size(); }

    private:
        AEStatements(const AEStatements&) = delete;
        AEStatements& operator=(const AEStatements&) = delete;

        Support::AutoVector<AEStatement> m_statements;
    };
}
}
