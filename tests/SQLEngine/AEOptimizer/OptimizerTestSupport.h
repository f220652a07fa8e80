#pragma once
// A statement built over the builders' fixture engine with chosen data-engine properties, and
// the optimizer run over it.

#include "SQLEngine/AEManipulator/ManipulatorTestSupport.h"

#include "SQLEngine/AEOptimizer/AEPassdownOpOptimizer.h"
#include "SQLEngine/AEOptimizer/AETalvoOptimizer.h"
#include "SQLEngine/DSIExt/DSIExtPassdownInformation.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace OptimizerTest
{
    using namespace ManipulatorTest;

    /// A data-engine property as a key and its text, or its number for the dump mask.
    struct EngineProperty
    {
        DSIExtDataEnginePropertyKey key;
        std::string text;
        talvo_uint32 number = 0;
    };

    /// The tree as an outline, two blanks a level: each node's log string, a relation's column
    /// count, an aggregate's name; a proxy column as its number alone.
    inline std::string Outline(const AENode* in_root)
    {
        std::string out;
        std::vector<std::pair<const AENode*, size_t>> work{{in_root, 0}};
        while (!work.empty())
        {
            const AENode* node = work.back().first;
            const size_t depth = work.back().second;
            work.pop_back();
            out.append(2 * depth, ' ');
            if (AE_NT_VX_PROXY_COLUMN == node->GetNodeType())
            {
                out += "AEProxyColumn " + std::to_string(static_cast<const AEProxyColumn*>(node)->GetColumnNum()) + "\n";
                continue;
            }
            out += TextOf(node->GetLogString());
            if (node->IsRelationalExpr())
            {
                out += " | columns " + std::to_string(node->GetAsRelationalExpr()->GetColumnCount());
            }
            else if ((AE_NT_VX_AGGR_FN == node->GetNodeType()) || (AE_NT_VX_CUSTOM_AGGR_FN == node->GetNodeType()))
            {
                talvo_wstring name;
                node->GetAsValueExpr()->GetName(name);
                out += " \"" + TextOf(name) + "\"";
            }
            out += "\n";
            for (size_t i = node->GetChildCount(); i > 0; --i)
            {
                if (nullptr != node->GetChild(i - 1))
                {
                    work.emplace_back(node->GetChild(i - 1), depth + 1);
                }
            }
        }
        return out;
    }

    /// The columns whose relation is not a node of the tree under in_root, as "name" lines:
    /// columns moved with a rewrite must point at the relation that replaced theirs.
    inline std::string StrayColumns(AENode* in_root)
    {
        std::set<const AENode*> nodes;
        std::vector<AEColumn*> columns;
        for (AETreeWalker walker(in_root); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            nodes.insert(node);
            if (AE_NT_VX_COLUMN == node->GetNodeType())
            {
                columns.push_back(node->GetAsValueExpr()->GetAsColumn());
            }
        }
        std::string out;
        for (AEColumn* column : columns)
        {
            if ((nullptr != column->GetNamedRelationalExpr()) && (0 == nodes.count(column->GetNamedRelationalExpr())))
            {
                out += TextOf(column->GetLogString()) + "\n";
            }
        }
        return out;
    }

    /// The statement of in_sql, built after the properties are set (the context copies them).
    class Statement
    {
    public:
        explicit Statement(const std::string& in_sql, const std::vector<EngineProperty>& in_properties = {})
        {
            for (const EngineProperty& property : in_properties)
            {
                m_world.m_engine.SetProperty(
                    property.key, (DSIEXT_DATAENGINE_LOG_AETREE == property.key)
                                      ? AttributeData::MakeNewUInt32AttributeData(property.number).Detach()
                                      : AttributeData::MakeNewWStringAttributeData(talvo_wstring(property.text)).Detach());
            }
            m_refusal = m_world.Build(in_sql);
        }

        AEStatement* Root() { return m_world.m_built.Get(); }

        DSIExtDataEngineContext& Context() { return *m_world.m_engine.GetContext(); }

        std::string Print() { return Root() ? PrintAet(Root(), nullptr) : m_refusal; }

        /// The pass-down pass alone over in_factory.
        void Passdown(DSIExtOperationHandlerFactory* in_factory = nullptr)
        {
            AEPassdownOpOptimizer(in_factory).Optimize(Root());
        }

        /// The optimizer over in_factory (null: none, as in this driver).
        void Optimize(DSIExtOperationHandlerFactory* in_factory = nullptr)
        {
            AETalvoOptimizer(in_factory, &m_passdown, &Context(), 1).Optimize(Root());
        }

        FixtureWorld m_world;
        DSIExtPassdownInformation m_passdown;
        std::string m_refusal;
    };
}
