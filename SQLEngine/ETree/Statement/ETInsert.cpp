/*
 * Routes a visitor to the method that matches the concrete insert node, so a tree walk can tell
 * the four kinds apart without casts. The visitor must not be null, which is asserted before each
 * dispatch.
 */
#include "SQLEngine/ETree/Statement/ETInsert.h"

#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
ETInsert::~ETInsert() {}

void ETInsert::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitInsert(this);
}

ETInsertDefaults::~ETInsertDefaults() {}

void ETInsertDefaults::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitInsertDefaults(this);
}
ETInsertModifiedRows::~ETInsertModifiedRows() {}

void ETInsertModifiedRows::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitInsertModifiedRows(this);
}

ETInsertDefaultsModifiedRows::~ETInsertDefaultsModifiedRows() {}

void ETInsertDefaultsModifiedRows::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitInsertDefaultsModifiedRows(this);
}
}
}
