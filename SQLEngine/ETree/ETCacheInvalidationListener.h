#pragma once
// A node that caches a value computed from other parts of the tree learns through this flag that
// a relation or parameter it depends on has moved on.

#include <set>

namespace Talvo
{
namespace SQLEngine
{
    class ETParameter;
    class ETRelationalExpr;

    /// The execution relations and parameters a cached value is computed from, each once.
    struct ETCacheDependencies
    {
        std::set<ETRelationalExpr*> m_relations;
        std::set<ETParameter*> m_parameters;
    };

    class ETCacheInvalidationListener
    {
    public:
        virtual ~ETCacheInvalidationListener() {}

        bool IsInvalidated() const { return m_isInvalidated; }

        void SetInvalidated(bool in_isInvalidated) { m_isInvalidated = in_isInvalidated; }

        /// Registers this listener with every relation and parameter of in_dependencies.
        void RegisterDependencies(const ETCacheDependencies& in_dependencies);

    protected:
        explicit ETCacheInvalidationListener(bool in_isInvalidated) : m_isInvalidated(in_isInvalidated) {}

    private:
        bool m_isInvalidated;
    };
}
}
