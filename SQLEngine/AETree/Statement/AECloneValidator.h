#pragma once
// Makes a freshly copied tree self-contained: every reference of a copied common-table-expression
// node to a WITH clause of the source moves to the copy of that clause. In strict mode (whole
// statements) a reference to a clause outside the copy is an error; in lenient mode (a piece of a
// tree) it stays as it is. The walk is iterative.

#include "SQLEngine/AETree/AENode.h"

namespace Talvo
{
namespace SQLEngine
{
    class AECloneValidator
    {
    public:
        explicit AECloneValidator(bool in_isStrict) : m_isStrict(in_isStrict) {}

        /// Walks the copy under io_node once; a null node fails an assertion. A WITH clause
        /// that is not a copy throws SEInvalidArgumentException, a reference without a clause
        /// AEInvalidAetException, and in strict mode a reference to a clause outside the copy
        /// SELogicErrorException.
        void Validate(AENode* io_node);

    private:
        bool m_isStrict;
    };
}
}
