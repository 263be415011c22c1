object frm: TForm
  Tag = -12
  Color = $00FF00FF
  Big = $7FFFFFFFFFFFFFFF
  Ratio = 1.5E-3
  Anchors = [akLeft, akTop]
  Empty = []
  Name2 = frm.edt
  Glyph.Data = {
    0A0B0C0D 0e0f}
  Text = #65#66'c'#233
  Items = <
    item
      Width = 10
      Sub = <item X = (1 2 'a') end>
    end
    item
    end>
  object fra: TFrame [0]
  end
end
