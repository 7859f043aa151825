# Standard graphics module: skin pictures and the colour table.

# Colours by index; index 3 is the background of every dialog.
colortable 999
  #ffffff
  #1f2a44
  #5a6b8c
  #eef1f6
  #2b5fa8
  #ffffff
  #c8d0dc
  #000000
end

# Message box background
png 301 panel 64 64 #f7f9fc #e3e8f0

# About box picture
png 289 badge 96 96 #2b5fa8

# Push-button skin: left cap, middle, right cap for normal, pressed and hover
png 279 button 8 24 #fdfdfe #d5dcea left
png 269 button 8 24 #fdfdfe #d5dcea middle
png 270 button 8 24 #fdfdfe #d5dcea right
png 274 button 8 24 #b9c4da #e7ebf3 left
png 276 button 8 24 #b9c4da #e7ebf3 middle
png 275 button 8 24 #b9c4da #e7ebf3 right
png 271 button 8 24 #ffffff #e2ecfb left
png 273 button 8 24 #ffffff #e2ecfb middle
png 272 button 8 24 #ffffff #e2ecfb right

# Dialog frame: top band and left band
# The top-left corner is drawn unblended, so it carries the dialog colour (index 3) itself.
png 208 corner 24 24 #2b5fa8 12 #eef1f6
png 211 band 8 24 #2b5fa8 down
png 212 band 24 24 #2b5fa8 down
png 210 band 12 24 #2b5fa8 right
png 209 band 12 8 #2b5fa8 right
png 213 band 12 24 #2b5fa8 right
png 280 band 12 24 #2b5fa8 right
