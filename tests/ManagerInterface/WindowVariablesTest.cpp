// Window variables: the registered names bind their elements to the viewed faction's figures and
// the manager's buffers; what is not registered shows its own 0.
#include "Interface3D/Variable.h"
#include "ManagerInterface/WindowFileSupport.h"

namespace {

using windowfiletest::WindowFileTest;

// Loads windows made of variable elements and compares their text with the faction fields or
// manager buffers behind them. A name registered with the manager supplies an address and a kind;
// the element reads through that address on each update, so tests change the source in place and
// update again. The addresses are those found at registration, which is why a test that removes
// the faction registers the names anew before loading.
class WindowVariablesTest : public WindowFileTest {
protected:
    // Writes one type 19 element per name, in the order given. The window is called vars each
    // time, so a second call within a test would replace the first window.
    uInterface::Window3D* LoadVariables(const std::vector<std::string>& names) {
        std::string elements = Window("vars");
        for (const std::string& name : names) elements += Element(19, name, "tamano=\"1\" sizenumber=\"12\"");
        WriteWindow("vars", elements);
        return Load("vars");
    }
    // Returns a marker instead of failing when the element is absent or is no text, so the
    // comparison in the caller reports it.
    std::string TextOf(uInterface::Window3D* window, const char* name) {
        auto* text = dynamic_cast<uInterface::Text3D*>(window->FindComponent(name));
        return text ? text->GetText() : "(missing)";
    }
};

// Fractions are cut toward zero, not rounded: 2.9 shows as 2 and -2.9 as -2. Each number ends with
// one blank and has no thousands separator. Two names may share one field, as both credit names do
// here, and a name nobody registered becomes a whole-number variable showing 0.
TEST_F(WindowVariablesTest, ValuesShowAsWholeNumbersWithABlank) {
    MANFactionData& data = faction->GetFactionData();
    data.oilProduction = 1234567;
    data.credits = -2.9f;
    data.taxIncomes = 2.9f;
    uInterface::Window3D* window = LoadVariables({"oil_p", "ubw_credits", "eco_credits", "v_taxes", "unknown_name"});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TextOf(window, "oil_p"), "1234567 ");
    EXPECT_EQ(TextOf(window, "ubw_credits"), "-2 ");
    EXPECT_EQ(TextOf(window, "eco_credits"), "-2 ");
    EXPECT_EQ(TextOf(window, "v_taxes"), "2 ");
    EXPECT_EQ(TextOf(window, "unknown_name"), "0 ");
    EXPECT_NE(dynamic_cast<uInterface::Variable<int>*>(window->FindComponent("unknown_name")), nullptr);
    EXPECT_NE(dynamic_cast<uInterface::Variable<float>*>(window->FindComponent("v_taxes")), nullptr);
}

// The comparison is made on the stored float, not on the text: going from 0.4 to 0.6 marks the
// variable as changed although both show as 0.
TEST_F(WindowVariablesTest, AChangedValueRebuildsAndAnEqualOneDoesNot) {
    faction->GetFactionData().taxIncomes = 0.4f;
    uInterface::Window3D* window = LoadVariables({"v_taxes"});
    ASSERT_NE(window, nullptr);
    uInterface::Component* variable = window->FindComponent("v_taxes");
    ASSERT_NE(variable, nullptr);
    // Loading may leave the mark set, so it is cleared first; what is read afterwards then comes
    // from the update alone.
    variable->ClearChanged();
    variable->Update();
    EXPECT_FALSE(variable->HasChanged());
    faction->GetFactionData().taxIncomes = 0.6f;
    variable->Update();
    EXPECT_TRUE(variable->HasChanged());
    EXPECT_EQ(TextOf(window, "v_taxes"), "0 ");
}

// All nine names share a single address, the manager's trade summary value. Trading incomes are
// set to 500 to show that the faction's own figure does not reach them.
TEST_F(WindowVariablesTest, TheTradeSummaryShowsZero) {
    const std::vector<std::string> names = {"money_ex", "loans_ex", "oil_ex", "money_im", "loans_im",
                                            "oil_im",   "money_bal", "loans_bal", "oil_bal"};
    faction->GetFactionData().tradingIncomes = 500.0f;
    uInterface::Window3D* window = LoadVariables(names);
    ASSERT_NE(window, nullptr);
    for (const std::string& name : names) {
        EXPECT_EQ(ui->GetVariableKind(name), MANInterfaceManager::kVariableFloat) << name;
        EXPECT_EQ(ui->GetFloatVariable(name), ui->GetTradeSummaryValue()) << name;
        EXPECT_EQ(TextOf(window, name.c_str()), "0 ") << name;
    }
}

// Kind 0 stands for whole numbers, 1 for floats, 2 for text and -1 for a name that is not
// registered. A row with a kind but no address, such as TF_Area, is a name that is registered
// without a source.
TEST_F(WindowVariablesTest, NamesGetTheirKindsAndSources) {
    faction->SetRawMaterialAmount(CMANFaction::kRawMaterialPetroleum, 42);
    ui->RegisterWindowVariables();
    struct Case {
        const char* name;
        int kind;
        bool address;
    };
    for (const Case& c : {Case{"oil_stock", 0, true}, Case{"v_caja", 1, true}, Case{"ubw_territory", 2, true},
                          Case{"alert_text", 2, true}, Case{"tec_seleccionada", 2, false}, Case{"TF_Area", 0, false},
                          Case{"TF_Orografia", 2, false}, Case{"bs_arti_def_res", 0, true}, Case{"bs_at_res_per", 1, true},
                          Case{"br_data", 2, false}, Case{"MW_ships", 0, true}, Case{"et_eco_credits", 1, true},
                          Case{"nothing", -1, false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui->GetVariableKind(c.name), c.kind);
        // One non-null answer from the three getters is enough; the row's kind tells which of them
        // should give it.
        const bool has = ui->GetIntVariable(c.name) || ui->GetFloatVariable(c.name) || ui->GetTextVariable(c.name);
        EXPECT_EQ(has, c.address);
    }
    ASSERT_NE(ui->GetIntVariable("oil_stock"), nullptr);
    EXPECT_EQ(*ui->GetIntVariable("oil_stock"), 42);
    EXPECT_EQ(ui->GetFloatVariable("ubw_credits"), ui->GetFloatVariable("eco_credits"));
    EXPECT_EQ(ui->GetTextVariable("ubw_territory"), ui->GetBlankCaption());
}

// The science window's figures are the faction's counters: a queued technology shows in them.
TEST_F(WindowVariablesTest, TheScienceFiguresFollowTheFactionsResearchCounters) {
    uInterface::Window3D* window = LoadVariables({"build_centers", "total_time", "investment_queu"});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ui->GetIntVariable("build_centers"), faction->GetResearchCentreCountAddress());
    EXPECT_EQ(ui->GetIntVariable("total_time"), faction->GetQueuedResearchTurnsAddress());
    TechnologyElem elem;
    elem.technology = 4;
    elem.pointsLeft = 300;
    faction->AddToResearchQueue(elem);
    // Updates the window rather than the single elements, so the new counters have to reach the
    // variables through the tree. 300 points left cost 300 times the price per point.
    window->Update();
    EXPECT_EQ(TextOf(window, "investment_queu"), std::to_string(300 * CMANFaction::kResearchCostPerPoint) + " ");
    EXPECT_EQ(TextOf(window, "total_time"), std::to_string(faction->GetQueuedResearchTurns()) + " ");
}

TEST_F(WindowVariablesTest, WithoutAViewedFactionTheNamesKeepTheirKinds) {
    // Registering again after the release replaces the addresses taken from the old faction, which
    // must not be read any more. The kind stays known, so the element is still built as a float
    // and shows 0.
    CMANFactionManager::ReleaseInstance();
    ui->RegisterWindowVariables();
    EXPECT_EQ(ui->GetVariableKind("v_taxes"), MANInterfaceManager::kVariableFloat);
    EXPECT_EQ(ui->GetFloatVariable("v_taxes"), nullptr);
    uInterface::Window3D* window = LoadVariables({"v_taxes"});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TextOf(window, "v_taxes"), "0 ");
}

// The manager's buffer is written in place, since the element holds its address. Writing " ab"
// leaves three blanks on screen, so a change behind a blank first character does not show; "xyz"
// brings a new first character and appears whole. The size 4 leaves room for three characters and
// the terminator.
TEST_F(WindowVariablesTest, AStringShowsAgainWhenItsFirstCharacterChanges) {
    char* caption = ui->GetAlertCaption();
    uInterface::Window3D* window = LoadVariables({"alert_text"});
    ASSERT_NE(window, nullptr);
    uInterface::Component* variable = window->FindComponent("alert_text");
    std::snprintf(caption, 4, " ab");
    variable->Update();
    EXPECT_EQ(TextOf(window, "alert_text"), "   ");
    std::snprintf(caption, 4, "xyz");
    variable->Update();
    EXPECT_EQ(TextOf(window, "alert_text"), "xyz");
}

}  // namespace
