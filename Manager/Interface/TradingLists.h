// The two lists of the diplomacy window: the offer list of one side of a proposal (what that side
// gives, one caption line per clause, at most five) and the list of the treaties in force between
// the two sides (one line per clause).
#pragma once

#include <string>
#include <vector>

#include "Interface3D/Composed.h"
#include "Manager/Negotiation.h"
#include "Manager/TradingActions.h"

namespace uInterface {

class Text3D;

// One side's offer: the clauses and their lines, kept in the same order.
class CTradingList : public Composed {
public:
    static constexpr std::size_t kMaxItems = 5;
    static constexpr float kLineStep = 0.6f;
    // What a removal that finds nothing answers.
    static constexpr int kNoItem = 25;

    CTradingList(Composed* parent, const char* name, const vector2<float>& position, int value);

    // Appends the clause and its line; false (nothing changes) when the list already holds five.
    bool AddItem(const TreatyClause& clause);
    bool AddClause(const TreatyClause& clause) { return AddItem(clause); }
    // The line under the screen point and its clause go; the clause's kind, or 25 when no line is
    // under the point.
    int RemoveItemAt(int screenX, int screenY);
    // The first clause of the kind and its line; false when the list holds none.
    bool RemoveItemOfKind(int kind);
    bool RemoveItem(Text3D* line);
    void RemoveSelected();
    void ClearClauses();
    void ClearContents() override { ClearClauses(); }

    const std::vector<TreatyClause>& GetClauses() const { return m_clauses; }
    std::vector<TreatyClause>& GetClauseVector() { return m_clauses; }
    const std::vector<Text3D*>& GetLines() const { return m_lines; }
    Text3D* GetSelected() const { return m_selected; }
    std::size_t GetItemCount() const { return m_clauses.size(); }

    // The caption of a clause line and the name its line object gets.
    static std::string LineText(const TreatyClause& clause);
    static const char* LineName(int kind);

    // ---- Component and container operations
    // Picking selects the first line the ray meets; the list answers for them all.
    Component* GetComponentAt(const InterfaceInputEvent& event) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;
    bool HitTest(const T_Ray& ray) override;
    int GetChildCount() const override { return 0; }

private:
    void RemoveAt(std::size_t index);
    void PlaceLine(std::size_t index);
    void Select(Text3D* line);

    std::vector<TreatyClause> m_clauses;
    std::vector<Text3D*> m_lines;
    Text3D* m_selected = nullptr;
};

// The treaties in force between the two sides, one line per clause.
class CTreatyList : public Composed {
public:
    struct Row {
        int item = 0;
        int playerNation = -1;
        int counterpart = -1;
        int duration = 0;
        float amount = 0.0f;
        int kind = 0;
        int turns = 0;
    };
    static constexpr float kRowHeight = 0.3f;

    CTreatyList(Composed* parent, const char* name, const vector2<float>& position, int value);
    void AddTreatyRow(int item, int playerNation, int counterpart, int duration, float amount, int kind, int turns);
    const std::vector<Row>& GetRows() const { return m_rows; }
    const std::vector<Text3D*>& GetLines() const { return m_lines; }
    float GetContentHeight() const { return kRowHeight * static_cast<float>(m_rows.size()); }
    void ClearContents() override;
    // The caption of a row; empty for a kind the list shows no line for.
    static std::string LineText(const Row& row);

private:
    std::vector<Row> m_rows;
    std::vector<Text3D*> m_lines;
};

}  // namespace uInterface
