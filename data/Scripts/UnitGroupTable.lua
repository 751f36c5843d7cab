-- The unit group's behaviour ("group" and "aiModel" are set while it runs). A group hands each
-- order to its members as it comes: moves and retreats keep the group's shape around the order's
-- point, staggered by the group's delay; a teleport keeps the shape at once; anything else goes
-- to every member as it is. The group itself keeps no goals.

local G = GroupTables

UnitGroupTable = {}

function UnitGroupTable.EventHandler()
end

function UnitGroupTable.OrderHandler()
	local t = order.type
	if t == G.ORDER_GOTO_POS or t == G.ORDER_GOTO_FORMATION_POS or t == G.ORDER_TACTICAL_GROUP_RETREAT then
		group:GoToPos()
	elseif t == G.ORDER_TELEPORT then
		group:Teleport()
	else
		return G.PassOnToUnits()
	end
	-- Handed out: the members carry it out, the group forgets it.
	return G.HANDLER_IGNORE
end

function UnitGroupTable.GoalCreator()
end

function UnitGroupTable.ActionSelection()
end
