#pragma once
// A statement built over the builders' fixture engine with chosen data-engine properties, and
// the optimizer run over it.

#include "SQLEngine/AEManipulator/ManipulatorTestSupport.h"

#include "SQLEngine/AEOptimizer/AETalvoOptimizer.h"
#include "SQLEngine/DSIExt/DSIExtPassdownInformation.h"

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
