#pragma once
// For the tests of the value and scalar-function handlers: a statement built, the scope of its
// first projection entered as generation does on reaching it, and the text the visitor then
// writes for one of its nodes.

#include "SQLizerTestSupport.h"

#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLizer/SQLizerAETreeVisitor.h"
#include "SQLizer/SQLizerQueryScopeManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace SQLizerValueTest
{
    using namespace SQLizerTest;
    using namespace Talvo::SQLizer;

    /// A statement and the text of its first select-list item.
    struct ItemCase
    {
        const char* sql;
        const char* text;
    };

    class ValueHandlerTest : public ::testing::Test
    {
    protected:
        /// The generator the next statement gets in place of the frame's own (a dialect's stand-in).
        template <typename GeneratorT>
        void UseGenerator()
        {
            m_makeGenerator = [this] {
                Talvo::Support::AutoPtr<SQLizerAETreeAnalyzer> analyzer(
                    m_world.m_makeAnalyzer ? m_world.m_makeAnalyzer() : new SQLizerAETreeAnalyzer());
                return new GeneratorT(&m_world.m_engine, m_world.m_built.Get(), std::move(analyzer),
                                      m_world.m_settings, m_world.m_currentCatalog, m_world.m_isDriverProperties);
            };
        }

        /// Builds in_sql and its scopes, then enters the scope of its first projection; "" when
        /// built, else the refusal.
        std::string Enter(const std::string& in_sql)
        {
            const std::string refusal = m_world.Prepare(in_sql);
            if (!refusal.empty())
            {
                return refusal;
            }
            if (m_makeGenerator)
            {
                m_world.m_sqlizer.reset(m_makeGenerator());
            }
            m_world.InitializeManagers();
            Generator().GetQueryScopeManager()->StartVisit(m_world.m_built.Get());
            Generator().GetQueryScopeManager()->StartVisit(First(AE_NT_RX_PROJECT));
            return "";
        }

        /// What in_write leaves in a string, or "error", the key and, for an InvalidOperation, the
        /// operation it names.
        static std::string Outcome(const std::function<std::string()>& in_write)
        {
            try
            {
                return in_write();
            }
            catch (const Talvo::Support::ErrorException& e)
            {
                return GenerationError(e);
            }
        }

        /// The text the visitor writes for in_node in the current state, or the error.
        std::string Written(AENode* in_node)
        {
            return Outcome([&] {
                in_node->AcceptVisitor(*Generator().GetVisitor());
                return Generator().GetVisitor()->GetQueryString();
            });
        }

        /// The first select-list item of in_sql as its projection's scope writes it outside the
        /// select list (so without its alias), or the build's refusal.
        std::string Item(const std::string& in_sql)
        {
            const std::string refusal = Enter(in_sql);
            return refusal.empty() ? Written(SelectItem(0)) : "build " + refusal;
        }

        AENode* SelectItem(size_t in_index)
        {
            return static_cast<AEProject*>(First(AE_NT_RX_PROJECT))->GetProjectionList()->GetChild(in_index);
        }

        FrameSQLizer& Generator() { return *m_world.m_sqlizer; }
        AENode* First(AENodeType in_type) { return FirstOf(m_world.m_built.Get(), in_type); }

        SQLizerWorld m_world;
        std::function<FrameSQLizer*()> m_makeGenerator;
    };
}
