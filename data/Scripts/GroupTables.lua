-- What the unit group's and the formation's behaviours share: a way to read the engine's
-- constants, and the orders and answers both of them handle.

GroupTables = {}

-- A class constant, or the given value where the class does not carry it.
function GroupTables.Constant(class, name, value)
	if class == nil then return value end
	local ok, v = pcall(function() return class[name] end)
	if ok and v ~= nil then return v end
	return value
end

local Constant = GroupTables.Constant

GroupTables.ORDER_GOTO_POS = Constant(Order, "GOTO_POS", 1)
GroupTables.ORDER_TACTICAL_GROUP_RETREAT = Constant(Order, "TACTICAL_GROUP_RETREAT", 8)
GroupTables.ORDER_GOTO_FORMATION_POS = Constant(Order, "GOTO_FORMATION_POS", 34)
GroupTables.ORDER_TELEPORT = Constant(Order, "TELEPORT", 35)
GroupTables.HANDLER_OK = Constant(AIModel, "ORDER_HANDLER_OK", 0)
GroupTables.HANDLER_IGNORE = Constant(AIModel, "ORDER_HANDLER_IGNORE", 2)

-- Anything the behaviour does not handle itself goes to every member as it is; the group forgets it.
function GroupTables.PassOnToUnits()
	aiModel:SendOrderToUnits()
	return GroupTables.HANDLER_IGNORE
end
