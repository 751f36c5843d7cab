-- The campaign factions' planner library: one table per record of
-- Tables\AI\MANHighLevelAIModel.xml. The planner calls the methods with the global "faction" set to
-- the faction being played, "motivation", "predicate" or "instance" to the record's instance, and
-- each parameter published under its own name. The scripts decide; the bindings carry the orders out.

MANHighLevelAI = {
	MaxDefendedBorders = 3,   -- threatened territories looked after in one turn
	MaxAttacks = 4,           -- enemy territories attacked in one turn
	MaxMarchers = 2,          -- armies sent from further away towards one target
	-- What a faction seeks, most wanted first: peace, truce, global alliance, no atomic bombs
	-- (CMANAITreaty's constants; numbers here, since the file loads in every state).
	TreatyKinds = { 8, 12, 19, 18 },
	ResearchCentreSpent = {},  -- nation -> credits the research task spent on a centre this turn
}

-- A goal instance of the named goal for the motivation, with the territory as its target.
function MANHighLevelAI.Request(goalName, territory)
	local goal = goalManager:GetGoal(goalName)
	if goal == nil then return end
	local request = HLGoalInstance(taskManager, goal, motivation, 1.0)
	if territory ~= nil then
		request:AdoptParameter(MANTerritoryParameter("Target", territory))
	end
	goalManager:AdoptGoalInstance(request)
end

function MANHighLevelAI.IsComputer()
	return faction ~= nil and not faction:IsControledByOnePlayer() and faction:GetTerritoryNumber() > 0
end

-- The free land armies of the faction that can reach the territory, nearest first.
function MANHighLevelAI.FreeLandArmies(territory)
	local armies = {}
	local nation = faction:GetNation()
	for _, resource in ipairs(MANWorldState:GetFreeArmyAIResources(nation, territory)) do
		local army = resource:GetResourceData()
		if army ~= nil and not army:HavePath() and not army:IsSpy() and not army:IsVorodan()
				and not army:IsNavalArmy() and not army:IsAirArmy()
				and army:GetTerritId() ~= territory:GetId() then
			armies[#armies + 1] = army
		end
	end
	return armies
end

-- Every task is done once its orders are given.
local function OrdersGiven() return true end
local function Nothing() end

-- ---- Predicates ----

BorderDefended = {}
function BorderDefended:Evaluate()
	local territory = Target:GetPointer()
	if territory == nil or faction == nil then return 1 end
	local value = MANWorldState:GetTerritoryInfluenceMapValue(faction:GetNation(), territory:GetId(),
		MANFactionAIData.INF_MAP_COMBINED)
	if value >= 0 then return 1 end
	return 0
end

TerritoryOwned = {}
function TerritoryOwned:Evaluate()
	local territory = Target:GetPointer()
	if territory == nil or faction == nil or faction:IsTerritOwner(territory) then return 1 end
	return 0
end

-- The budget is worked out anew each turn: there is always this turn's to spend.
BudgetInvested = {}
function BudgetInvested:Evaluate() return 0 end

TreatiesNegotiated = {}
function TreatiesNegotiated:Evaluate() return 0 end

-- ---- Motivations ----

-- Own territories where the enemies' armies outweigh the faction's, the worst first.
DefendBorders = {}
function DefendBorders:Update()
	if not MANHighLevelAI.IsComputer() then return end
	local nation = faction:GetNation()
	local list = MANWorldState:GetFactionTerritoriesInfluence(nation, MANFactionAIData.INF_MAP_COMBINED, true)
	local asked = 0
	for _, entry in ipairs(list) do
		if asked >= MANHighLevelAI.MaxDefendedBorders or entry.m_influence >= 0 then break end
		local territory = entry.m_territory
		if MANWorldState:GetTerritoryInfluenceMapValue(nation, territory:GetId(),
				MANFactionAIData.INF_MAP_ENEMYS_ARMY) > 0 then
			MANHighLevelAI.Request("DefendBorder", territory)
			asked = asked + 1
		end
	end
end

-- Neighbouring territories of nations at war that a free army outweighs.
TakeWeakTerritories = {}
function TakeWeakTerritories:Update()
	if not MANHighLevelAI.IsComputer() then return end
	local targets = MANFactionTasks.AttackTargets(faction)
	for i = 1, math.min(#targets, MANHighLevelAI.MaxAttacks) do
		MANHighLevelAI.Request("ConquerTerritory", targets[i])
	end
end

GrowEconomy = {}
function GrowEconomy:Update()
	if faction == nil or faction:GetTerritoryNumber() == 0 then return end
	MANHighLevelAI.Request("InvestBudget", nil)
end

KeepTreaties = {}
function KeepTreaties:Update()
	if not MANHighLevelAI.IsComputer() then return end
	MANHighLevelAI.Request("NegotiateTreaties", nil)
end

-- ---- Goals ----

local function Goal()
	return {
		CalculateState = Nothing,
		HasToReplan = function() return false end,
		Evaluate = function() instance:SetSatisfactionValue(1) end,
		Expand = function() return false end,
	}
end

DefendBorder = Goal()
ConquerTerritory = Goal()
InvestBudget = Goal()
NegotiateTreaties = Goal()

-- ---- Tasks ----

local function Task(satisfaction, cost, evaluate, execute)
	return {
		Evaluate = function()
			if evaluate == nil or evaluate() then
				instance:SetSatisfactionValue(satisfaction)
			else
				instance:SetSatisfactionValue(0)
			end
			instance:SetApplicationCost(cost)
		end,
		Execute = execute,
		IsCompleted = OrdersGiven,
	}
end

-- The nearest free armies go to the threatened territory.
ReinforceTerritory = Task(0.6, 1,
	function()
		local territory = Target:GetPointer()
		return territory ~= nil and #MANHighLevelAI.FreeLandArmies(territory) > 0
	end,
	function()
		local territory = Target:GetPointer()
		if territory == nil then return end
		local armies = MANHighLevelAI.FreeLandArmies(territory)
		for i = 1, math.min(#armies, 2) do armies[i]:MoveArmy(territory:GetId(), nil) end
	end)

-- One more unit raised in the threatened territory itself, from this turn's units budget.
RaiseDefenders = Task(0.5, 2,
	function()
		local territory = Target:GetPointer()
		if territory == nil or not faction:IsTerritOwner(territory) then return false end
		return MANWorldState:GetFactionBudget(faction:GetNation()):GetTurnUnitsMilitaryInvestment() > 0
	end,
	function()
		local territory = Target:GetPointer()
		if territory == nil then return end
		local model = faction:GetBestUnitIdToBuild(0)
		if model >= 0 and territory:IsPossibleToBuildUnit(model)
				and MANArmy.GetUnitConstructionCost(model)
					<= MANWorldState:GetFactionBudget(faction:GetNation()):GetTurnUnitsMilitaryInvestment() then
			faction:BuildUnit(model, territory)
		end
	end)

-- The armies next to the target that outweigh its defenders go in.
AttackTerritory = Task(0.6, 1, nil,
	function()
		local territory = Target:GetPointer()
		if territory ~= nil then MANFactionTasks.AttackTerritory(faction, territory) end
	end)

-- Armies further away march on the target along the campaign paths.
MarchOnTerritory = Task(0.6, 2,
	function()
		local territory = Target:GetPointer()
		return territory ~= nil and #MANHighLevelAI.FreeLandArmies(territory) > 0
	end,
	function()
		local territory = Target:GetPointer()
		if territory == nil then return end
		local enemy = MANFactionTasks.EnemyStrength(faction, territory)
		local sent = 0
		for _, army in ipairs(MANHighLevelAI.FreeLandArmies(territory)) do
			if sent >= MANHighLevelAI.MaxMarchers then break end
			if not army:HavePath() and army:GetPotencial(false) > enemy and army:CanMoveArmy(territory:GetId()) > 1 then
				if army:MoveArmy(territory:GetId(), nil) then sent = sent + 1 end
			end
		end
	end)

-- The budget's rows, cheapest first: taxes, units, research, buildings.
CollectTaxes = Task(0.25, 1, nil, function() MANFactionTasks.ControlTaxes(faction) end)

InvestInUnits = Task(0.25, 2,
	function()
		return not faction:IsControledByOnePlayer()
			and MANWorldState:GetFactionBudget(faction:GetNation()):GetTurnUnitsMilitaryInvestment() > 0
	end,
	function()
		-- The group the rounds of orders start with turns with the number of armies.
		MANFactionTasks.OrderUnits(faction, faction:GetArmiesNumber())
	end)

InvestInResearch = Task(0.25, 3,
	function() return not faction:IsControledByOnePlayer() end,
	function()
		local nation = faction:GetNation()
		local couldBuild = faction:CanBuildAnyResearchCentre()
		MANFactionTasks.OrderResearch(faction)
		local spent = 0
		if couldBuild and not faction:CanBuildAnyResearchCentre() then
			spent = math.max(0, MANBuilding.GetBuildingtConstructionCost(MANBuilding.MILITARY_RESEARCH_CENTRE))
		end
		MANHighLevelAI.ResearchCentreSpent[nation] = spent
	end)

InvestInBuildings = Task(0.25, 4, nil,
	function()
		local nation = faction:GetNation()
		local spent = MANHighLevelAI.ResearchCentreSpent[nation] or 0
		MANHighLevelAI.ResearchCentreSpent[nation] = 0
		MANFactionTasks.OrderBuildings(faction, spent)
	end)

-- One proposal a turn: the most wanted kind some nation would talk about.
ProposeTreaty = Task(1, 1, nil,
	function()
		local nation = faction:GetNation()
		local manager = MANWorldState:GetFactionTreatyManager(nation)
		if manager == nil then return end
		for _, kind in ipairs(MANHighLevelAI.TreatyKinds) do
			local partners = faction:GetNationsToNegotiateDiplomaticTreaty(kind)
			if #partners > 0 then
				local treaty = manager:CreateTreatyForFaction(faction, partners[1])
				if treaty ~= nil then
					treaty:AddDiplomaticAction(kind, true)
					return
				end
			end
		end
		-- Otherwise trade for what the faction lacks: a technology, a raw material, or the money it
		-- is short of; the treaty AI finds the nation to ask.
		local technologies = faction:GetNonAvailableTechnologies()
		if #technologies > 0 then
			local treaty = manager:CreateTreaty(faction)
			if treaty ~= nil then treaty:AddTechnology(technologies[1], true) end
			return
		end
		local lacking = faction:GetNonAvailableRawMaterials()
		if #lacking > 0 then
			local treaty = manager:CreateTreaty(faction)
			if treaty ~= nil then treaty:AddRawMaterial(lacking[1], true) end
			return
		end
		local money = faction:GetMoneyNeededFromOtherNations()
		if money > 0 then
			local treaty = manager:CreateTreaty(faction)
			if treaty ~= nil then treaty:AddMoney(money, true) end
		end
	end)
