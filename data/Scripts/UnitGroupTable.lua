-- The unit group's behaviour ("group" and "aiModel" are set while it runs). A group hands each
-- order to its members as it comes: moves and retreats keep the group's shape around the order's
-- point, staggered by the group's delay; a teleport keeps the shape at once; anything else goes
-- to every member as it is. The group itself keeps no goals.

-- A class constant, or the given value where the class does not carry it.
local function Constant(class, name, value)
	if class == nil then return value end
	local ok, v = pcall(function() return class[name] end)
	if ok and v ~= nil then return v end
	return value
end

local ORDER_GOTO_POS = Constant(Order, "GOTO_POS", 1)
local ORDER_TACTICAL_GROUP_RETREAT = Constant(Order, "TACTICAL_GROUP_RETREAT", 8)
local ORDER_GOTO_FORMATION_POS = Constant(Order, "GOTO_FORMATION_POS", 34)
local ORDER_TELEPORT = Constant(Order, "TELEPORT", 35)
local HANDLER_IGNORE = Constant(AIModel, "ORDER_HANDLER_IGNORE", 2)

UnitGroupTable = {}

function UnitGroupTable.EventHandler()
end

function UnitGroupTable.OrderHandler()
	local t = order.type
	if t == ORDER_GOTO_POS or t == ORDER_GOTO_FORMATION_POS or t == ORDER_TACTICAL_GROUP_RETREAT then
		group:GoToPos()
	elseif t == ORDER_TELEPORT then
		group:Teleport()
	else
		aiModel:SendOrderToUnits()
	end
	-- Handed out: the members carry it out, the group forgets it.
	return HANDLER_IGNORE
end

function UnitGroupTable.GoalCreator()
end

function UnitGroupTable.ActionSelection()
end
