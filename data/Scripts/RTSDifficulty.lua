-- Battle difficulty levels: multipliers of the computer side.

RTSDifficulty = {
	Levels = {
		{ Name = "Easy",   Accuracy = 0.75, Morale = 0.85 },
		{ Name = "Normal", Accuracy = 1.00, Morale = 1.00 },
		{ Name = "Hard",   Accuracy = 1.20, Morale = 1.15 },
	},
	Current = 2,
}

function RTSDifficulty:Get()
	return self.Levels[Common.Clamp(self.Current, 1, #self.Levels)]
end
