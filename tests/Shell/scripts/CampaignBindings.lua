-- The campaign group as a script sees it: every constant asserted and every registered name called
-- once, with the edge cases of bad ids. The test sets the globals faction (nation 3, territory 7),
-- enemy (nation 4, territory 8), army (nation 3's army in 7) and territory (7).

local function check(condition, what) if not condition then error(what, 2) end end

-- Constants and globals.
check(MAX_MAN_UNIT_TYPES == 10, "MAX_MAN_UNIT_TYPES")
check(MAN_ARMY_AI_RESOURCE == 0, "MAN_ARMY_AI_RESOURCE")
check(MANWorldState ~= nil and MANGlobeTerritories ~= nil, "the world state and territory table globals")
check(MANFactionAIData.INF_MAP_MY_ARMY == 0 and MANFactionAIData.INF_MAP_ENEMYS_ARMY == 1
	and MANFactionAIData.INF_MAP_COMBINED == 2, "influence map kinds")
local buildings = { REGULAR_BARRACKS = 0, ELITE_BARRACKS = 1, CANNON_FACTORY = 2, LIGHT_VEHICLE_FACTORY = 3,
	HEAVY_VEHICLE_FACTORY = 5, AIRCRAFT_FACTORY = 6, ROCKET_FACTORY = 7, NUCLEAR_WEAPONS_FACTORY = 8, DOCK = 10,
	AIRFIELD = 11, MILITARY_RESEARCH_CENTRE = 15 }
for name, value in pairs(buildings) do check(MANBuilding[name] == value, "MANBuilding." .. name) end
local actions = { WAR_DECLARATION = 7, PEACE_DECLARATION = 8, GRANT_TERRITORY = 11, TRUCE = 12, RIGHT_PASS = 13,
	NON_AGRESSION = 14, NON_USE_ATOMIC_BOMB = 18, GLOBAL_ALLIANCE = 19, GLOBAL_ALLIANCE_CANCELATION = 20,
	RIGHT_PASS_CANCELATION = 21 }
for name, value in pairs(actions) do check(CMANAITreaty[name] == value, "CMANAITreaty." .. name) end

-- MANBuilding: functions in the class scope.
check(MANBuilding.IsFactory(4) == true, "IsFactory(4)")
check(MANBuilding.IsFactory(MANBuilding.AIRFIELD) == false, "IsFactory(AIRFIELD)")
check(MANBuilding.IsFactory(10) == true and MANBuilding.IsFactory(9) == false, "IsFactory(10), (9)")
check(MANBuilding.IsAirfield(11) and not MANBuilding.IsAirfield(10), "IsAirfield")
check(MANBuilding.IsResearchCentre(15) and not MANBuilding.IsResearchCentre(11), "IsResearchCentre")
check(type(MANBuilding.GetBuildingtConstructionCost(0)) == "number", "GetBuildingtConstructionCost")

-- MANArmy.
check(type(MANArmy.GetUnitConstructionCost(1)) == "number", "GetUnitConstructionCost")
check(MANArmy.GetUnitConstructionCost(-1) == 0, "GetUnitConstructionCost(-1)")
check(army:GetIdArmy() >= 0 and army:GetIdArmy() < 2000, "GetIdArmy")
check(army:GetTerritId() == 7, "GetTerritId")
check(type(army:CanMoveArmy(8)) == "number", "CanMoveArmy")
check(type(army:HavePath()) == "boolean", "HavePath")
check(type(army:GetPotencial(false)) == "number", "GetPotencial")
check(army:IsSpy() == false and army:IsVorodan() == false, "IsSpy, IsVorodan")
check(army:IsNavalArmy() == false and army:IsAirArmy() == false, "IsNavalArmy, IsAirArmy")
check(type(army:MoveArmy(7, nil)) == "boolean", "MoveArmy with a nil path")
check(army:MoveArmy(8, { 0 }) == false, "MoveArmy refuses a path outside 1..600")

-- MANFaction, construction and territories.
local data = faction:GetFactionData()
for _, field in ipairs({ "taxIncomes", "rawMaterialsIncomes", "tradingIncomes", "loansIncomes", "conquestIncomes",
		"buildingConstructionCost", "unitsConstructionCost", "buildingMaintenanceCost", "unitsMaintenanceCost",
		"researchCost", "tradingCost", "loansCost", "territoryLosesCost", "propagandaCost", "maneuversCost",
		"totalIncomes", "totalExpenses", "financialBalance", "initialCash", "cashFlowForecast", "oilProduction",
		"oilConsum", "oilBalance", "oilTurnForecast", "credits" }) do
	check(type(data[field]) == "number", "MANFactionData." .. field)
end
check(not pcall(function() data.credits = 1 end), "MANFactionData is read-only")
check(type(faction:GetFactionArmiesNumber()) == "table", "GetFactionArmiesNumber")
local list = faction:GetTerritoryList()
check(#list == 1 and list[1]:GetId() == 7, "GetTerritoryList")
check(faction:GetTerritoryNumber() == 1, "GetTerritoryNumber")
check(faction:BuildUnit(1, nil) == 0, "BuildUnit without a territory")
check(type(faction:GetRandomUnitId(0)) == "number", "GetRandomUnitId")
check(faction:IsTerritOwner(territory) == true, "IsTerritOwner")
check(faction:GetNation() == 3, "GetNation")
check(type(faction:GetPotencialAroundTerritory(territory)) == "number", "GetPotencialAroundTerritory")
check(faction:IsArmyInFaction(army) == true, "IsArmyInFaction(army)")
check(faction:IsArmyInFaction(army:GetIdArmy()) == true, "IsArmyInFaction(id)")
check(faction:IsArmyInFaction(-1) == false and faction:IsArmyInFaction(5000) == false, "IsArmyInFaction(bad id)")
check(enemy:IsArmyInFaction(army:GetIdArmy()) == false, "IsArmyInFaction of another nation")
check(type(faction:CanBuildArmies()) == "boolean", "CanBuildArmies")
check(type(faction:WhereUnitCanBeBuild(1)) == "table", "WhereUnitCanBeBuild")
check(type(faction:UnitCanBeBuild(1)) == "boolean", "UnitCanBeBuild")
check(type(faction:GetPossibleFactoriesToBuild()) == "table", "GetPossibleFactoriesToBuild")
check(type(faction:GetPossibleUnitTypesToBuild()) == "table", "GetPossibleUnitTypesToBuild")
check(type(faction:WhereBuildingCanBeBuild(0, 0)) == "table", "WhereBuildingCanBeBuild")
check(type(faction:BuildingCanBeBuild(0)) == "boolean", "BuildingCanBeBuild")
check(faction:BuildBuilding(0, nil) == 0, "BuildBuilding without a territory")
check(type(faction:GetIdResearchBuilding()) == "number", "GetIdResearchBuilding")
check(type(faction:GetNumTerritoriesCanBuildUnits()) == "number", "GetNumTerritoriesCanBuildUnits")
check(type(faction:GetSpyUnitModel()) == "number", "GetSpyUnitModel")
check(type(faction:GetNumSpies()) == "number", "GetNumSpies")
check(type(faction:GetBestUnitIdToBuild(0)) == "number", "GetBestUnitIdToBuild")
faction:GetTerritoryToBuildUnit(1)
check(type(faction:CanBuildAnyResearchCentre()) == "boolean", "CanBuildAnyResearchCentre")
check(type(faction:GetArmiesNumber()) == "number", "GetArmiesNumber")
faction:BuildOneResearchCenter()
check(type(faction:GetNumTransportShips()) == "number", "GetNumTransportShips")
faction:GetNeighborWithOnlyEnemyAircraft()
faction:GetNeighborEnemyCapital()

-- MANFaction, economy, research, diplomacy and state.
check(type(faction:CalculateResearchCostPerTurn(0.5)) == "number", "CalculateResearchCostPerTurn")
faction:SetResearchLevelRate(0)
check(type(faction:GetNonAvailableRawMaterials()) == "table", "GetNonAvailableRawMaterials")
check(type(faction:GetNonAvailableTechnologies()) == "table", "GetNonAvailableTechnologies")
check(type(faction:GetNationsToNegotiateDiplomaticTreaty(CMANAITreaty.PEACE_DECLARATION)) == "table",
	"GetNationsToNegotiateDiplomaticTreaty")
check(type(faction:GetTerritoryToBuy()) == "number", "GetTerritoryToBuy")
check(type(faction:HasRawMaterial(0)) == "boolean", "HasRawMaterial")
check(type(faction:HasTechnology(0)) == "boolean", "HasTechnology")
check(type(faction:GetMoneyNeededFromOtherNations()) == "number", "GetMoneyNeededFromOtherNations")
check(type(faction:GetPetroleumNeededFromOtherNations()) == "number", "GetPetroleumNeededFromOtherNations")
check(type(faction:IsControledByOnePlayer()) == "boolean", "IsControledByOnePlayer")
check(type(faction:IsMainNation()) == "boolean", "IsMainNation")
check(type(faction:IsDefeated()) == "boolean", "IsDefeated")
check(type(faction:IsGlobalAutomaticTechResearch()) == "boolean", "IsGlobalAutomaticTechResearch")
local r = faction:GetRandomFloat()
check(r >= 0 and r < 1, "GetRandomFloat")
check(type(faction:IsMultiplayerActive()) == "boolean", "IsMultiplayerActive")
check(type(faction:AIMustGiveMoneyToAllied()) == "number", "AIMustGiveMoneyToAllied")

-- MANTerritory.
check(territory:GetId() == 7, "GetId")
check(type(territory:GetTurnsToBuildUnits()) == "number", "GetTurnsToBuildUnits")
check(type(territory:GetTurnsToBuildBuildings()) == "number", "GetTurnsToBuildBuildings")
check(type(territory:IsArmyInQueue(1)) == "boolean", "IsArmyInQueue")
check(type(territory:IsBuildingInQueue(0)) == "boolean", "IsBuildingInQueue")
check(type(territory:GetArmiesPotencial(false)) == "number", "GetArmiesPotencial")
check(type(territory:IsPossibleToBuildUnit(1)) == "boolean", "IsPossibleToBuildUnit")
check(type(territory:IsPossibleToBuildBuilding(0)) == "boolean", "IsPossibleToBuildBuilding")
check(type(territory:GetOwnerAffinity()) == "number", "GetOwnerAffinity")
territory:SetTaxRate(0.25)
check(math.abs(territory:GetTaxRate() - 0.25) < 1e-6, "SetTaxRate, GetTaxRate")
territory:SetTaxRate(7)
check(territory:GetTaxRate() == 1, "SetTaxRate keeps the rate within 0..1")
territory:SetTaxRate(0 / 0)
check(territory:GetTaxRate() == 1, "SetTaxRate refuses a rate that is not a number")
check(territory:IsSeaTerritory() == false, "IsSeaTerritory")
check(type(territory:GetOwnerArmiesPower()) == "number", "GetOwnerArmiesPower")
check(type(territory:IsEmptyTheBuildingConstructionQueue()) == "boolean", "IsEmptyTheBuildingConstructionQueue")
check(type(territory:GetBestBuildingToBuild()) == "number", "GetBestBuildingToBuild")
check(type(territory:IsAutomaticBuildingConstruction()) == "boolean", "IsAutomaticBuildingConstruction")
check(type(territory:IsAutomaticUnitConstruction()) == "boolean", "IsAutomaticUnitConstruction")
check(type(territory:IsAutomaticTaxesControl()) == "boolean", "IsAutomaticTaxesControl")
check(type(territory:GetOriginalNation()) == "number", "GetOriginalNation")
check(type(territory:IsCapitalTerritory()) == "boolean", "IsCapitalTerritory")

-- MANGlobeTerritories: ids outside 1..600 answer nil and false.
check(MANGlobeTerritories:GetTerritPtr(7):GetId() == 7, "GetTerritPtr")
check(MANGlobeTerritories:GetTerritPtr(0) == nil and MANGlobeTerritories:GetTerritPtr(601) == nil, "GetTerritPtr(0, 601)")
check(type(MANGlobeTerritories:HasEnemyNeighbourTerritory(7, false)) == "boolean", "HasEnemyNeighbourTerritory")
check(MANGlobeTerritories:HasEnemyNeighbourTerritory(601, false) == false, "HasEnemyNeighbourTerritory(601)")

-- MANWorldState: lists are tables of copies; nations outside 0..46 and empty slots answer empty.
local nation = faction:GetNation()
local resources = MANWorldState:GetFreeArmyAIResources(nation, nil)
check(#resources == 1, "GetFreeArmyAIResources")
check(resources[1]:GetResourceData():GetIdArmy() == army:GetIdArmy(), "MANArmyAIResource:GetResourceData")
check(resources[1]:IsValid() and not resources[1]:IsLocked(), "the AIResource methods")
check(#MANWorldState:GetFreeArmyAIResources(47, nil) == 0, "GetFreeArmyAIResources(47)")
local map = MANFactionAIData.INF_MAP_COMBINED
local influences = MANWorldState:GetFactionTerritoriesInfluence(nation, map, true)
check(#influences == 1 and influences[1].m_territory:GetId() == 7 and type(influences[1].m_influence) == "number",
	"GetFactionTerritoriesInfluence and MANTerritoryInfluence")
local again = MANWorldState:GetFactionTerritoriesInfluence(nation, map, false)
check(influences ~= again and influences[1].m_territory:GetId() == 7, "each answer is a table of its own")
check(type(MANWorldState:GetFactionNeighboursInfluence(nation, map, true)) == "table", "GetFactionNeighboursInfluence")
check(type(MANWorldState:GetInfluenceForNeighboursWithEnemyArmies(nation, map, true)) == "table",
	"GetInfluenceForNeighboursWithEnemyArmies")
check(type(MANWorldState:GetInfluenceForNeighboursWithoutEnemyArmies(nation, map, true)) == "table",
	"GetInfluenceForNeighboursWithoutEnemyArmies")
check(#MANWorldState:GetFactionTerritoriesInfluence(-1, map, true) == 0, "influence lists of nation -1")
check(#MANWorldState:GetFactionTerritoriesInfluence(nation, 9, true) == 0, "influence lists of map 9")
check(type(MANWorldState:GetTerritoryInfluenceMapValue(nation, 7, map)) == "number", "GetTerritoryInfluenceMapValue")
check(MANWorldState:GetTerritoryInfluenceMapValue(nation, 0, map) == 0
	and MANWorldState:GetTerritoryInfluenceMapValue(nation, 601, map) == 0
	and MANWorldState:GetTerritoryInfluenceMapValue(47, 7, map) == 0, "GetTerritoryInfluenceMapValue of bad ids")
check(MANWorldState:IsValidResource(nation, MAN_ARMY_AI_RESOURCE, resources[1]) == true, "IsValidResource")
check(MANWorldState:IsValidResource(47, MAN_ARMY_AI_RESOURCE, resources[1]) == false, "IsValidResource(47)")
local budget = MANWorldState:GetFactionBudget(nation)
check(type(budget:GetTurnUnitsMilitaryInvestment()) == "number", "GetTurnUnitsMilitaryInvestment")
check(type(budget:GetTurnBuildingsMilitaryInvestment()) == "number", "GetTurnBuildingsMilitaryInvestment")
check(type(budget:GetTurnResearchInvestment()) == "number", "GetTurnResearchInvestment")
check(type(budget:GetTurnDesirableReserve()) == "number", "GetTurnDesirableReserve")
check(type(budget:GetInvestmentLevel()) == "number", "GetInvestmentLevel")
check(MANWorldState:GetFactionBudget(47):GetInvestmentLevel() == 0, "GetFactionBudget(47)")
check(type(MANWorldState:IsLowHistoricRigor()) == "boolean", "IsLowHistoricRigor")
check(type(MANWorldState:IsMediumHistoricRigor()) == "boolean", "IsMediumHistoricRigor")
check(type(MANWorldState:IsHighHistoricRigor()) == "boolean", "IsHighHistoricRigor")

-- Treaties.
check(MANWorldState:GetFactionTreatyManager(47) == nil, "GetFactionTreatyManager(47)")
local manager = MANWorldState:GetFactionTreatyManager(nation)
local treaty = manager:CreateTreaty(faction)
check(treaty ~= nil, "CreateTreaty")
check(manager:CreateTreatyForFaction(faction, 99) == nil, "CreateTreatyForFaction(99)")
local offer = manager:CreateTreatyForFaction(faction, enemy:GetNation())
offer:AddRawMaterial(2, false)
offer:AddMoney(10, true)
offer:AddPetroleum(5, false)
offer:AddLoan(20, true)
offer:AddTechnology(1, false)
offer:AddTerritory(7, false)
offer:AddDiplomaticAction(CMANAITreaty.PEACE_DECLARATION, true)

-- The plan parameters.
local place = MANTerritoryParameter("Where", territory)
check(place:GetPointer():GetId() == 7, "MANTerritoryParameter:GetPointer")
local plain = MANArmyParameter("Army", army)
check(plain:GetPointer():GetIdArmy() == army:GetIdArmy(), "MANArmyParameter:GetPointer")
local held = MANArmyParameter("Army", army, resources[1])
check(held:GetPointer():GetIdArmy() == army:GetIdArmy(), "MANArmyParameter with its resource")

return "done"
