/*
 * Gives a predicate test a statement, an engine over it and that engine's context, which the node
 * constructors receive. The engine's behaviour provider installs the counting handler and the
 * refusing conversions, and the fixture hands both out for a test to adjust. Operands are
 * described by a small struct that Make turns into type and column metadata, and lists and
 * subqueries are built from the same descriptions. Because predicates consult the context while
 * they are constructed, adjustments have to be made before the node under test is built.
 */
#pragma once
// A data-engine context for the predicate tests whose coercion handler counts the questions it
// is asked and can be told to answer, whose conversions can refuse a source type, and whose
// connection can make character types that keep a stored octet length; values, literals and
// subqueries with the metadata a case needs.

#include "BooleanTestNodes.h"

#include "DSI/Client/DSIBinaryCollation.h"
#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/TypedLiteral.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSupportedConversions.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace BooleanTest
{
    using DSI::DSIColumnMetadata;
    using Support::SqlTypeMetadata;

    /// Counts every question; answers the type questions with m_answer when it is not 0.
    class CountingHandler : public DSIExtCoercionHandler
    {
    public:
        TypePtr CoerceComparisonType(Type, Type) override { return Answer(); }
        // Keeps the number of list entries the engine passed, so a test can check what the
        // question covered.
        TypePtr CoerceInType(Type, talvo_thirdparty_zrk::span<const SqlTypeMetadata* const> in_list) override
        {
            m_listSize = in_list.size();
            return Answer();
        }
        TypePtr CoerceLikeType(Type, Type) override { return Answer(); }
        // Leaves the output column untouched and records only the escape's name. It reads
        // in_escape without a check, so it relies on being given a column even for a LIKE without
        // an escape; the name is then empty.
        void CoerceLikeColumnMetadata(Column, Column, Column in_escape, DSIColumnMetadata*) override
        {
            ++m_calls;
            m_escapeName = in_escape->m_name.GetAsAnsiString(Support::ENC_UTF8);
        }
        void CoerceOtherColumnMetadata(Column, Column in_right, DSIColumnMetadata* io_out) override
        {
            ++m_calls;
            m_rightName = in_right->m_name.GetAsAnsiString(Support::ENC_UTF8);
            // Writes to the result only on request, so other tests see the column metadata as the
            // engine produced it. The label "handled" shows that the handler's change reached the
            // node.
            if (m_markColumns)
            {
                io_out->m_label = Support::talvo_wstring("handled");
            }
        }

        // Type questions and column questions share this counter, so building one node can raise
        // it by more than one. Tests set it back to 0 to measure a single step.
        int m_calls = 0;
        // An SQL type code, with 0 reserved for giving no answer.
        talvo_int16 m_answer = 0;
        bool m_markColumns = false;
        size_t m_listSize = 0;
        std::string m_escapeName;
        std::string m_rightName;

    private:
        // Counts before it decides, so a question that is declined counts too. An empty result
        // leaves the type to the engine; otherwise each call creates a new type with that type's
        // default length.
        TypePtr Answer()
        {
            ++m_calls;
            if (0 == m_answer)
            {
                return TypePtr();
            }
            return Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(m_answer);
        }
    };

    /// The engine's conversions, less those from the types in m_refused.
    class RefusingConversions : public DSIExtSupportedConversions
    {
    public:
        // Refusal looks at the source alone, whatever the target. With SQL_DOUBLE in the set,
        // DOUBLE to VARCHAR is refused, while VARCHAR to DOUBLE still follows the base class.
        bool IsSupportedConversion(talvo_int16 in_source, talvo_int16 in_target) const override
        {
            return (0 == m_refused.count(in_source)) && DSIExtSupportedConversions::IsSupportedConversion(in_source, in_target);
        }

        std::set<talvo_int16> m_refused;
    };

    // The fixture's Handler and Conversions cast to exactly the two classes created here without a
    // run-time check, so a change of class here needs the same change there.
    class TestProvider : public DSIExtCustomBehaviorProvider
    {
    public:
        void InitializeCoercionHandler() override { m_coercionHandler.Attach(new CountingHandler()); }
        void InitializeSupportedConversions() override { m_supportedConversions.Attach(new RefusingConversions()); }
    };

    class TestEngine : public TalvoTest::MemoryEngine
    {
    public:
        using MemoryEngine::MemoryEngine;

        // The hook through which the engine obtains its provider; the caller becomes the owner.
        AutoPtr<DSIExtCustomBehaviorProvider> CreateCustomBehaviorProvider() override
        {
            return AutoPtr<DSIExtCustomBehaviorProvider>(new TestProvider());
        }
    };

    /// Character types that keep their octet length as a stored value.
    class StoredOctetsFactory : public Support::SqlTypeMetadataFactory
    {
    public:
        StoredOctetsFactory() : SqlTypeMetadataFactory(Support::ENC_UTF8, Support::ENC_UTF16_LE) {}

        AutoPtr<SqlTypeMetadata> CreateNewCustomSqlTypeMetadata(talvo_int16 in_sqlType, bool in_isUnsigned,
                                                                Support::TDWBufferOwnership in_ownership) override
        {
            // The type refers back to this factory, which is how a test recognises it by address.
            // The factory must therefore outlive the types it makes.
            AutoPtr<SqlTypeMetadata> type(new SqlTypeMetadata(*this));
            SetupStandardMetadata(*type, in_sqlType, in_isUnsigned, in_ownership);
            // Set after the standard set-up, so that nothing done there can replace the unit.
            type->SetCharacterLengthUnit(Support::CHARACTER_LENGTH_STORED_OCTETS);
            return type;
        }
    };

    class StoredOctetsConnection : public TalvoTest::EngineTestConnection
    {
    public:
        Support::SqlTypeMetadataFactory& GetSqlTypeMetadataFactory() override { return m_factory; }

        // Held by value inside the connection, which the statement holds in turn, so it lives as
        // long as the fixture and longer than nodes local to a test body.
        StoredOctetsFactory m_factory;
    };

    /// A statement whose connection is m_storedOctets when m_useStoredOctets.
    class TestStatement : public TalvoTest::EngineTestStatement
    {
    public:
        // Decided on each call, so a test may set the flag in its body although the engine and
        // context were already made with this statement.
        DSI::IConnection* GetParentConnection() override
        {
            return m_useStoredOctets ? &m_storedOctets : EngineTestStatement::GetParentConnection();
        }

        bool m_useStoredOctets = false;
        StoredOctetsConnection m_storedOctets;
    };

    /// Equal to another collation of the same name.
    class NamedCollation : public DSI::DSIBinaryCollation
    {
    public:
        explicit NamedCollation(const char* in_name) : m_name(in_name) {}

        // Each Make call creates its own collation object, so identity would not do: two operands
        // with "a" must compare equal, and "a" and "b" must not. The cast yields null for any
        // other collation class, which then counts as different.
        bool IsEqual(const DSI::ICollation& in_other) const override
        {
            const NamedCollation* other = dynamic_cast<const NamedCollation*>(&in_other);
            return (nullptr != other) && (m_name == other->m_name);
        }

        const Support::talvo_wstring& GetCollationName() const override { return m_name; }

    private:
        Support::talvo_wstring m_name;
    };

    /// A value with the metadata given; values of one name are equal.
    class TypedValueBase : public AETerminalExprT<AEValueExpr>
    {
    public:
        // Takes over both pointers, and either may be null: that is how a value whose type is not
        // known yet is made. Such a value must not reach IsEqual, which reads the column metadata.
        TypedValueBase(AutoPtr<SqlTypeMetadata> in_type, AutoPtr<DSIColumnMetadata> in_column)
        {
            SetColumnMetadata(std::move(in_type), std::move(in_column));
        }
        TypedValueBase(const TypedValueBase& in_other) : AETerminalExprT(in_other) {}

        // The base comparison runs first and, when it fails, keeps the cast and the name
        // comparison from running. Types are not compared here, so two operands with the default
        // name "v" are equal even if one is an INTEGER and the other a VARCHAR; a test that needs
        // them distinct must name them.
        bool IsEqual(const AENode* in_another) const override
        {
            return AENode::IsEqual(in_another) &&
                   (GetColumnMetadata()->m_name == in_another->GetAsValueExpr()->GetColumnMetadata()->m_name);
        }
    };
    typedef Counted<TypedValueBase, AE_NT_VX_NATIVE> TypedValue;

    /// One operand's type: the SQL type and what a case sets of it (-1: the type's default).
    struct Typed
    {
        // The field order matters to the callers: cases write {SQL_VARCHAR, 3}, which fills the
        // type and then the length and leaves the rest at their defaults.
        talvo_int16 sqlType;
        long long length = -1;
        int precision = -1;
        int scale = -1;
        int leading = -1;
        bool isUnsigned = false;
        // Makes Make build a literal in place of a plain value; its text is "x" whatever length is
        // given.
        bool charLiteral = false;
        const char* collation = nullptr; // an explicit collation of that name
        const char* name = "v";
    };

    class PredicateTest : public ::testing::Test
    {
    protected:
        // Runs once for the suite, before any fixture is constructed, and the teardown follows the
        // last one, so the engine members exist only between the two.
        static void SetUpTestSuite() { TalvoTest::InstallEngineTypes(); }

        static void TearDownTestSuite() { Support::Platform::UninitializePlatform(); }

        // The engine belongs to the fixture, so every test starts with a new handler: count 0 and
        // no answer set.
        CountingHandler& Handler()
        {
            return *static_cast<CountingHandler*>(m_context->GetCustomBehaviorProvider()->GetCoercionHandler());
        }

        RefusingConversions& Conversions()
        {
            return *static_cast<RefusingConversions*>(m_context->GetCustomBehaviorProvider()->GetSupportedConversions());
        }

        /// A value (or a character literal) of the given type.
        static SharedPtr<AEValueExpr> Make(const Typed& in_typed)
        {
            // Operand types come from the singleton factory even when the statement uses the
            // stored-octets connection, so a stored octet length seen on a result was not
            // inherited from an operand.
            AutoPtr<SqlTypeMetadata> type =
                Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_typed.sqlType,
                                                                                                 in_typed.isUnsigned);
            // Only negative numbers mean unset: a length, precision or scale of 0 is applied.
            if (0 <= in_typed.length) type->SetLength(static_cast<talvo_uint64>(in_typed.length));
            if (0 <= in_typed.precision) type->SetPrecision(static_cast<talvo_int16>(in_typed.precision));
            if (0 <= in_typed.scale) type->SetScale(static_cast<talvo_int16>(in_typed.scale));
            if (0 <= in_typed.leading) type->SetIntervalPrecision(in_typed.leading);
            AutoPtr<DSIColumnMetadata> column(new DSIColumnMetadata(
                in_typed.collation ? SharedPtr<DSI::ICollation>(new NamedCollation(in_typed.collation))
                                   : SharedPtr<DSI::ICollation>()));
            column->m_name = Support::talvo_wstring(in_typed.name);
            if (in_typed.collation)
            {
                // Coercibility 1 marks the collation as explicit; without a name the column keeps
                // its default coercibility and a null collation.
                column->m_collatingCoercibility = 1;
            }
            if (in_typed.charLiteral)
            {
                // Returns at once because the type and the column have been moved into the literal
                // and are empty from here on.
                return SharedPtr<AEValueExpr>(
                    new TypedLiteral(PS_LITERAL_CHARSTR, Support::talvo_wstring("x"), std::move(type), std::move(column)));
            }
            return SharedPtr<AEValueExpr>(new TypedValue(std::move(type), std::move(column)));
        }

        /// A list holding a value whose type is not known yet.
        static AutoPtr<AEValueList> UntypedList()
        {
            AutoPtr<AEValueList> list(new AEValueList());
            list->AddNode(SharedPtr<AEValueExpr>(new TypedValue(AutoPtr<SqlTypeMetadata>(), AutoPtr<DSIColumnMetadata>())));
            return list;
        }

        // Entries keep the order given, and an empty vector gives an empty list, not a null one.
        static AutoPtr<AEValueList> List(const std::vector<Typed>& in_values)
        {
            AutoPtr<AEValueList> list(new AEValueList());
            for (const Typed& typed : in_values)
            {
                list->AddNode(Make(typed));
            }
            return list;
        }

        /// A subquery over a relation whose columns have the given types.
        static AutoPtr<AESubQuery> SubQuery(const std::vector<Typed>& in_columns)
        {
            // The table starts without columns. Each type then adds a column and its flag
            // together, since the flags are looked up by column position and both vectors must
            // stay the same length.
            AutoPtr<Table> table(new Table(Cols{}));
            for (const Typed& typed : in_columns)
            {
                table->m_columns.push_back(Make(typed));
                table->m_needed.push_back(false);
            }
            // Detach gives up the Table pointer so that a pointer to the base class can take over
            // the same object without a second owner.
            return AutoPtr<AESubQuery>(new AESubQuery(AutoPtr<AERelationalExpr>(table.Detach())));
        }

        /// The key of the SQL error in_call raised; "" when it passed.
        static std::string KeyOf(const std::function<void()>& in_call)
        {
            // Only SQL errors become a key. Any other exception passes through and fails the test,
            // so a programming error is not mistaken for "".
            try
            {
                in_call();
            }
            catch (const SESqlErrorException& e)
            {
                return e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8);
            }
            return "";
        }

        // The order of these three members is needed: the engine takes the statement's address and
        // the context comes from the engine. They are destroyed in reverse, so the statement goes
        // last.
        TestStatement m_statement;
        TestEngine m_engine{&m_statement};
        SharedPtr<DSIExtDataEngineContext> m_context = m_engine.GetContext();
    };
}
