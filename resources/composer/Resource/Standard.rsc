# Standard graphics module: skin pictures and the colour table.

# Colours by index: 3 the background of every dialog, 8-26 the storyboard strip, 27 the mask
# colour of the image lists, 29 the background of an editable field of the main view, 31 the main
# view's labels.
colortable 999
  #ffffff
  #1f2a44
  #5a6b8c
  #eef1f6
  #2b5fa8
  #ffffff
  #c8d0dc
  #000000
  #ffffff
  #ffffff
  #ffffff
  #1f2a44
  #2b5fa8
  #d9e3f2
  #4a7cc4
  #c4d4ec
  #f4f6fa
  #2b5fa8
  #dfe5ef
  #2d3a55
  #7d8aa3
  #c8d0dc
  #e8ecf3
  #ffffff
  #7d8aa3
  #f0f2f6
  #5a6b8c
  #ff00ff
  #ffffff
  #ffffff
  #ffffff
  #1f2a44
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

# Main window tool bar: background (also behind every button), head, tail and end
png 282 panel 48 36 #fbfcfe #dfe5ef
png 283 panel 10 36 #2b5fa8 #1f4a86
png 281 band 32 36 #2b5fa8 right
png 288 panel 4 36 #1f4a86 #163766

# Tool-bar buttons: normal, pressed, hover, disabled
png 238 glyph 28 28 new #1f2a44 none
png 237 glyph 28 28 new #1f2a44 #b9c4da
png 236 glyph 28 28 new #1f2a44 #e2ecfb
png 235 glyph 28 28 new #a3acbb none
png 223 glyph 28 28 open #1f2a44 none
png 225 glyph 28 28 open #1f2a44 #b9c4da
png 224 glyph 28 28 open #1f2a44 #e2ecfb
png 219 glyph 28 28 open #a3acbb none
png 226 glyph 28 28 save #1f2a44 none
png 221 glyph 28 28 save #1f2a44 #b9c4da
png 220 glyph 28 28 save #1f2a44 #e2ecfb
png 222 glyph 28 28 save #a3acbb none
png 302 glyph 28 28 send #1f2a44 none
png 304 glyph 28 28 send #1f2a44 #b9c4da
png 303 glyph 28 28 send #1f2a44 #e2ecfb
png 305 glyph 28 28 send #a3acbb none
png 230 glyph 28 28 reply #1f2a44 none
png 229 glyph 28 28 reply #1f2a44 #b9c4da
png 228 glyph 28 28 reply #1f2a44 #e2ecfb
png 227 glyph 28 28 reply #a3acbb none
png 234 glyph 28 28 forward #1f2a44 none
png 233 glyph 28 28 forward #1f2a44 #b9c4da
png 232 glyph 28 28 forward #1f2a44 #e2ecfb
png 231 glyph 28 28 forward #a3acbb none
png 250 glyph 28 28 preview #1f2a44 none
png 241 glyph 28 28 preview #1f2a44 #b9c4da
png 240 glyph 28 28 preview #1f2a44 #e2ecfb
png 242 glyph 28 28 preview #a3acbb none

# Page layouts (image list 172, in the order of the layout dialog's images) and content classes
# (image list 300, one gauge a class); pixels of colour 27 would be transparent.
png 172 screens 128 32 #1f2a44 #7fa6dc #5a6b8c text-top image-top image-left image-right
png 300 meters 160 32 #1f2a44 #2b5fa8 5

# Page editor: tool-bar buttons (normal, pressed, hover, disabled), play and stop, the video
# placeholder; drawn by editor/make-pictures.py
png 263 file "editor/text-normal.png"
png 265 file "editor/text-pressed.png"
png 264 file "editor/text-hover.png"
png 251 file "editor/text-disabled.png"
png 266 file "editor/sound-normal.png"
png 253 file "editor/sound-pressed.png"
png 252 file "editor/sound-hover.png"
png 254 file "editor/sound-disabled.png"
png 259 file "editor/picture-normal.png"
png 261 file "editor/picture-pressed.png"
png 260 file "editor/picture-hover.png"
png 262 file "editor/picture-disabled.png"
png 255 file "editor/video-normal.png"
png 257 file "editor/video-pressed.png"
png 256 file "editor/video-hover.png"
png 258 file "editor/video-disabled.png"
png 204 file "editor/remove-normal.png"
png 206 file "editor/remove-pressed.png"
png 205 file "editor/remove-hover.png"
png 200 file "editor/remove-disabled.png"
png 192 file "editor/play.png"
png 196 file "editor/stop.png"
png 214 file "editor/video-placeholder.png"

# Timeline zoom buttons: normal, pressed, hover, disabled
png 247 glyph 22 22 zoomin #1f2a44 none
png 249 glyph 22 22 zoomin #1f2a44 #b9c4da
png 248 glyph 22 22 zoomin #1f2a44 #e2ecfb
png 239 glyph 22 22 zoomin #a3acbb none
png 243 glyph 22 22 zoomout #1f2a44 none
png 245 glyph 22 22 zoomout #1f2a44 #b9c4da
png 244 glyph 22 22 zoomout #1f2a44 #e2ecfb
png 246 glyph 22 22 zoomout #a3acbb none
# Preview pane: the picture shown for a sound, the slider's thumb and track
png 154 glyph 96 96 sound #5a6b8c none
png 156 badge 12 16 #2b5fa8
png 158 panel 48 16 #eef1f6 #c8d0dc
# Preview buttons: pressed, hover, disabled (the normal play and stop pictures are the page
# editor's 192 and 196)
png 194 glyph 20 20 play #1f2a44 #b9c4da
png 193 glyph 20 20 play #1f2a44 #e2ecfb
png 195 glyph 20 20 play #a3acbb none
png 216 glyph 20 20 pause #1f2a44 none
png 217 glyph 20 20 pause #1f2a44 #b9c4da
png 215 glyph 20 20 pause #1f2a44 #e2ecfb
png 218 glyph 20 20 pause #a3acbb none
png 198 glyph 20 20 stop #1f2a44 #b9c4da
png 197 glyph 20 20 stop #1f2a44 #e2ecfb
png 191 glyph 20 20 stop #a3acbb none
