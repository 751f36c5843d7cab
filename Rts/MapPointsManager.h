// The named positions of a battle map's "SpecialPoints.xml": the four start points, the four
// trajectory corners, the game zone's seed, two random-army points and, on maps with sea, four
// naval points: the file's reading and the queries of the map and the battle's loading.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "Comun/XMLParser.h"
#include "Services/Singleton.h"

class CRTSMapSpecialPointsManager : public ISingleton<CRTSMapSpecialPointsManager>, public CXMLParser {
public:
    using Point = std::array<float, 3>;
    static constexpr const char* kFileName = "SpecialPoints.xml";

    // Clears the points and reads the named file of the battle map's folder (the map's pack, else
    // loose). True when the file is complete: 4 start points, 4 corners, 1 seed, 2 random armies,
    // 0 or 4 naval points; otherwise "Some special points failed to load." and false, the points
    // read kept.
    bool Reset(const char* fileName, int map);
    // The same on bytes already in memory.
    bool ResetFromText(const char* text, std::size_t size, int map);
    void Clear();

    bool GetStartPoint(int type, Point* out) const;
    bool GetRandomArmyPoint(int type, Point* out) const;
    // Only when exactly one seed was read.
    bool GetGameZoneSeed(Point* out) const;
    bool GetNavalPoint(std::size_t index, Point* out) const;
    const std::vector<Point>& GetTrajectoryCorners() const { return m_corners; }
    std::size_t GetNavalPointCount() const { return m_naval.size(); }
    std::size_t GetStartPointCount() const { return m_start.size(); }
    std::size_t GetGameZoneSeedCount() const { return m_seeds.size(); }
    std::size_t GetRandomArmyCount() const { return m_randomArmy.size(); }
    bool IsComplete() const;

    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;

private:
    std::map<int, Point> m_start;
    std::vector<Point> m_corners;
    std::vector<Point> m_seeds;
    std::map<int, Point> m_randomArmy;
    std::vector<Point> m_naval;
};
