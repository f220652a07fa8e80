#pragma once
// The execution-tree node of a condition; the materializer builds it from a boolean algebra-tree
// node, which keeps only a pointer to it.

namespace Talvo
{
namespace SQLEngine
{
    class ETBooleanExpr;
}
}
