-- The formation's behaviour ("formation" and "aiModel" are set while it runs). A formation forms
-- its rows, marches them to a point (facing the heading the order gives, else keeping its own),
-- teleports or falls back as a whole; every other order goes to all its units as it is. A march
-- ends once every unit that set out has arrived or found no way. A formation with an enemy in its
-- weapons' reach, at rest, forming or marching, a player's as a computer's, breaks up so that its
-- units fight.

local G = GroupTables
local Constant = G.Constant

local ORDER_FORM = Constant(Order, "FORM", 9)
local ORDER_STOP = Constant(Order, "STOP", 10)

local GOAL_TACTICAL_GROUP_RETREAT = Constant(Goal, "TACTICAL_GROUP_RETREAT", 9)
local GOAL_FORM = Constant(Goal, "FORM", 17)
local GOAL_GOTO_FORMATION_POS = Constant(Goal, "GOTO_FORMATION_POS", 45)
local GOAL_TELEPORT = Constant(Goal, "TELEPORT", 47)

local EVENT_AT_DEST = Constant(Event, "AT_DEST", 1)
local EVENT_NO_PATH = Constant(Event, "NO_PATH", 3)
local EVENT_FORMATION_STATE_TIME_OUT = Constant(Event, "FORMATION_STATE_TIME_OUT", 56)

local LEVEL_BROKEN = Constant(FormationLevel, "BROKEN", 0)
local LEVEL_FORMED = Constant(FormationLevel, "FORMED", 3)

-- Goals during which the units walk and are counted in.
local MARCHES = {
	[GOAL_FORM] = true,
	[GOAL_GOTO_FORMATION_POS] = true,
	[GOAL_TACTICAL_GROUP_RETREAT] = true,
}

-- Goals that an enemy in reach ends.
local BREAKS_OFF = {
	[GOAL_FORM] = true,
	[GOAL_GOTO_FORMATION_POS] = true,
}

FormationTable = {}

function FormationTable.EventHandler()
	local t = event.type
	if t == EVENT_FORMATION_STATE_TIME_OUT then
		-- Enemies in reach: the rows break up and every unit fights on its own (fires, takes cover,
		-- goes after the enemy), the player's soldiers too. A march or forming up ends where the
		-- units stand, with the marches queued after it: they led to this enemy. A retreat and a
		-- teleport go on. The next order forms the rows up again.
		if aiModel:IsStoppedToAttack() then return end
		if goal ~= nil and not BREAKS_OFF[goal.type] then return end
		if goal ~= nil then
			aiModel:ClearUnitsMoving()
			aiModel:ClearGoals()
			while aiModel:GetOrderCount() > 0 do aiModel:RemoveOrder() end
			aiModel:SendOrderToUnits(Order(ORDER_STOP))
		end
		formation:SetState(LEVEL_BROKEN)
		aiModel:SetStoppedToAttack(true)
		return
	end
	if goal == nil or not MARCHES[goal.type] then return end
	if t == EVENT_AT_DEST or t == EVENT_NO_PATH then
		aiModel:DecUnitsMoving()
		if aiModel:GetUnitsMoving() <= 0 then
			aiModel:ClearUnitsMoving()
			-- The last of the order's goals: the order is done with it.
			aiModel:PopGoal()
		end
	end
end

function FormationTable.OrderHandler()
	local t = order.type
	if t == ORDER_FORM then
		aiModel:PushGoal(GOAL_FORM, 0, true, false)
	elseif t == G.ORDER_GOTO_POS or t == G.ORDER_GOTO_FORMATION_POS then
		aiModel:PushGoal(GOAL_GOTO_FORMATION_POS, 0, true, false)
	elseif t == G.ORDER_TELEPORT then
		aiModel:PushGoal(GOAL_TELEPORT, 0, true, false)
	elseif t == G.ORDER_TACTICAL_GROUP_RETREAT then
		aiModel:PushGoal(GOAL_TACTICAL_GROUP_RETREAT, 0, true, false)
	else
		return G.PassOnToUnits()
	end
	return G.HANDLER_OK
end

function FormationTable.GoalCreator()
end

function FormationTable.ActionSelection()
	if goal == nil then return end
	local t = goal.type
	-- Every goal of the formation sets its rows anew: they will break again at the next enemy.
	aiModel:SetStoppedToAttack(false)
	if t == GOAL_FORM then
		formation:SetState(LEVEL_FORMED)
		aiModel:SetAllUnitsMoving()
		if not formation:Form() then
			-- Put in their places at once (the battle is not on yet): nobody will report arriving.
			aiModel:ClearUnitsMoving()
			aiModel:PopGoal()
		end
	elseif t == GOAL_GOTO_FORMATION_POS then
		formation:SetState(LEVEL_FORMED)
		aiModel:SetAllUnitsMoving()
		formation:GoToPos()
	elseif t == GOAL_TELEPORT then
		formation:SetState(LEVEL_FORMED)
		formation:Teleport()
	elseif t == GOAL_TACTICAL_GROUP_RETREAT then
		aiModel:SetAllUnitsMoving()
		formation:GroupRetreat()
	end
end
